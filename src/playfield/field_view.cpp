/*
 * Sizes the camera's view from the screen's aspect and the field's scale, then moves the border to
 * match the new bottom edge.
 */
#include "playfield/field_view.h"

#include "effects/screen_scaler.h"
#include "platform/components.h"
#include "playfield/layout.h"

namespace playfield {

void FieldView::OnCreate() {
  Apply(effects::ScreenScaler::kFittedScale.x);
}

void FieldView::OnFrame() {
  if (playField) Apply(playField->LocalScale().x);
}

void FieldView::Apply(float fieldScale) {
  auto* camera = Object().GetComponent<platform::Camera>();
  const int w = GetEngine().ScreenWidth(), h = GetEngine().ScreenHeight();
  if (!camera || w <= 0 || h <= 0) return;
  // At an aspect of 0.4 and a scale of 0.82, 2.8 * 0.82 / 0.4 gives 5.74.
  camera->halfHeight =
      layout::ViewHalfHeight(static_cast<float>(w) / static_cast<float>(h), fieldScale);
  if (border && playField) {
    const platform::Vec3 at = border->WorldPosition();
    const float y = layout::BorderWorldY(camera->halfHeight, playField->LocalScale().y);
    // Written only on a change, since this runs every frame.
    if (at.y != y) border->SetWorldPosition({at.x, y, at.z});
  }
}

}  // namespace playfield
