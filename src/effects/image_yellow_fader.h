#pragma once
// Makes a UI image appear and disappear by its alpha, in the yellow fader's endless rhythm.
#include "effects/image_fade.h"

namespace effects {

class ImageYellowFader : public ImageFader<ImageYellowFader> {
 public:
  static constexpr const char* kTypeName = "ImageYellowFader";
  // Holds the scene's alpha for 3 s, then shows the image for 2 s between two fades. 9 s per
  // cycle.
  static constexpr FaderStep kCycle[] = {
      {FaderStep::kWait, 3}, {FaderStep::kFade, 1}, {FaderStep::kWait, 2}, {FaderStep::kFade, 0}};
};

}  // namespace effects
