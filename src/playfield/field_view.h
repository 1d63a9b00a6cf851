#pragma once
// Keeps the whole play field on the screen: on screens too narrow for the four lanes even at the
// fitted scale, the camera shows more of the world around its centre instead of cutting the
// outer lanes off. Sits on the camera; on a 9:16 screen, and on any screen where the (fitted)
// lanes fit, the camera keeps its half-height of 5.
#include "platform/engine.h"

namespace playfield {

class FieldView : public platform::ComponentOf<FieldView> {
 public:
  static constexpr const char* kTypeName = "FieldView";

  platform::GameObject* playField = nullptr;  // set in the scene: "PlayableObjects"
  // Set in the scene: "Border", kept just below the bottom of the view, whatever the screen.
  platform::GameObject* border = nullptr;

  // Before the screen fitter decides (it is created later): on screens where it needs a wider
  // view the fitter always fits, so the view is sized for the fitted field.
  void OnCreate() override;
  // Follows the screen's size and the field's scale.
  void OnFrame() override;

 private:
  void Apply(float fieldScale);
};

}  // namespace playfield
