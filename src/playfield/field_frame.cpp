/*
 * Projects the lanes' rectangle through the camera, clips it to the screen and converts the result
 * to canvas units for the frame image. This is repeated every frame, so the frame keeps up with
 * changes to the window, the camera or the field's scale.
 */
#include "playfield/field_frame.h"

#include <algorithm>

#include "platform/components.h"
#include "platform/ui.h"
#include "playfield/layout.h"

namespace playfield {

bool FieldFrame::LanesOnScreen(const platform::GameObject& field, const platform::Camera& camera,
                               int screenW, int screenH, platform::Vec2& center,
                               platform::Vec2& half) {
  const platform::Vec3 origin = field.WorldPosition();
  const platform::Vec3 scale = field.LocalScale();
  // Two opposite corners are enough for an upright rectangle; the min and max below sort them
  // whichever way they project.
  const platform::Vec2 a = camera.WorldToScreen(
      {origin.x - layout::kLaneOuterEdge * scale.x, origin.y + layout::kLaneBottomY * scale.y, 0},
      screenW, screenH);
  const platform::Vec2 b = camera.WorldToScreen(
      {origin.x + layout::kLaneOuterEdge * scale.x, origin.y + layout::kLaneTopY * scale.y, 0},
      screenW, screenH);
  const float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
  // On a 1080 x 1920 screen with a half-height of 5 and everything centred, one unit is 192
  // pixels. The outer edges at 2.8 units land at 2.4 and 1077.6, while top and bottom are cut to
  // 1920 and 0.
  const float left = std::clamp(std::min(a.x, b.x), 0.0f, w);
  const float right = std::clamp(std::max(a.x, b.x), 0.0f, w);
  const float bottom = std::clamp(std::min(a.y, b.y), 0.0f, h);
  const float top = std::clamp(std::max(a.y, b.y), 0.0f, h);
  // Nothing of the lanes is visible; center and half are left unset, so callers must test the
  // result.
  if (right <= left || top <= bottom) return false;
  center = {(left + right) * 0.5f, (bottom + top) * 0.5f};
  half = {(right - left) * 0.5f, (top - bottom) * 0.5f};
  return true;
}

void FieldFrame::OnSceneStart() {
  camera_ = GetScene().FindComponent<platform::Camera>();
  Follow();
}

void FieldFrame::Follow() {
  auto* rect = Object().GetComponent<platform::UiRect>();
  const platform::Camera* camera = camera_;
  const int w = GetEngine().ScreenWidth(), h = GetEngine().ScreenHeight();
  if (!rect || !camera || !playField || w <= 0 || h <= 0) return;
  platform::Vec2 center, half;
  if (!LanesOnScreen(*playField, *camera, w, h, center, half)) return;
  // The frame sits directly on its canvas, centred: reference pixels from the screen's centre.
  const float s = platform::UiRect::CanvasScale(w, h);
  rect->anchor = {0.5f, 0.5f};
  rect->position = {(center.x - static_cast<float>(w) * 0.5f) / s,
                    (center.y - static_cast<float>(h) * 0.5f) / s};
  rect->size = {2 * half.x / s, 2 * half.y / s};
}

}  // namespace playfield
