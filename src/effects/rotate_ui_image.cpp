#include "effects/rotate_ui_image.h"

#include <cmath>

namespace effects {

void RotateUiImage::OnSceneStart() {
  rectTransform = Object().GetComponent<platform::UiRect>();
  if (!rectTransform) {
    GetEngine().GetLog().Error("RotateUiImage on \"" + Object().Name() + "\": no UiRect");
  }
}

void RotateUiImage::OnFrame() {
  if (!rectTransform) return;
  // Kept within one turn so that a long run does not lose float precision.
  const float turned = Object().Rotation() + rotationSpeed * GetEngine().Time().deltaTime;
  Object().SetRotation(std::fmod(turned, 360.0f));
}

void RotateUiImage::Describe(platform::FieldWriter& out) const {
  out.Field("rotationSpeed", rotationSpeed);
  out.Field("rotation", Object().Rotation());
}

}  // namespace effects
