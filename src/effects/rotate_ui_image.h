#pragma once
// Turns a UI image about the axis perpendicular to the screen at a constant speed.
#include "platform/engine.h"
#include "platform/ui.h"

namespace effects {

class RotateUiImage : public platform::ComponentOf<RotateUiImage> {
 public:
  static constexpr const char* kTypeName = "RotateUiImage";

  float rotationSpeed = 10;  // degrees per second of scaled time; the sign sets the direction

  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

 private:
  platform::UiRect* rectTransform = nullptr;
};

}  // namespace effects
