/*
 * Tests the projected position of each child, not its extent, and fits the whole parent at the
 * first one outside the band. On a screen 1000 pixels wide the band runs from 370 to 630. Without
 * a camera nothing moves.
 */
#include "effects/screen_scaler.h"

#include "platform/components.h"

namespace effects {

void ScreenScaler::ScaleParentToFitScreen() {
  platform::Engine& engine = GetEngine();
  const platform::Camera* camera = GetScene().FindComponent<platform::Camera>();
  if (!camera) {
    engine.GetLog().Error("ScreenScaler: no main camera in the scene; nothing is fitted");
    return;
  }
  const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
  const float width = static_cast<float>(w);
  const float left = width * kBandMargin;
  const float right = width - width * kBandMargin;
  for (const platform::GameObject* child : Object().Children()) {
    const float x = camera->WorldToScreen(child->WorldPosition(), w, h).x;
    if (x < left || x > right) {
      Object().SetWorldPosition(kFittedPosition);
      Object().SetLocalScale(kFittedScale);
      return;
    }
  }
}

}  // namespace effects
