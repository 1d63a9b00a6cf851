#pragma once
// Fits a group of objects to narrow screens: when any child of its object projects outside the
// middle band of the screen's width, the whole object is shrunk to 82 % and moved down. Once, at
// creation; there is no gradual scaling and no second pass.
#include "platform/engine.h"

namespace effects {

class ScreenScaler : public platform::ComponentOf<ScreenScaler> {
 public:
  static constexpr const char* kTypeName = "ScreenScaler";
  static constexpr float kBandMargin = 0.37f;
  static constexpr platform::Vec3 kFittedPosition{0, -0.82f, 0};
  static constexpr platform::Vec3 kFittedScale{0.82f, 0.82f, 1};

  void OnCreate() override { ScaleParentToFitScreen(); }

  void ScaleParentToFitScreen();
};

}  // namespace effects
