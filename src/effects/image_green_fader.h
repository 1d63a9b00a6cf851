#pragma once
// Makes a UI image appear and disappear by its alpha, in the green fader's endless rhythm.
#include "effects/image_fade.h"

namespace effects {

class ImageGreenFader : public ImageFader<ImageGreenFader> {
 public:
  static constexpr const char* kTypeName = "ImageGreenFader";
  // Holds the scene's alpha for 1 s, then shows the image for 2 s between two fades. 7 s per
  // cycle.
  static constexpr FaderStep kCycle[] = {
      {FaderStep::kWait, 1}, {FaderStep::kFade, 1}, {FaderStep::kWait, 2}, {FaderStep::kFade, 0}};
};

}  // namespace effects
