#pragma once
// Makes a UI image appear and disappear by its alpha, in the blue fader's endless rhythm.
#include "effects/image_fade.h"

namespace effects {

class ImageBlueFader : public ImageFader<ImageBlueFader> {
 public:
  static constexpr const char* kTypeName = "ImageBlueFader";
  // Hidden most of the cycle: out, 6 s away, back in for an instant. 10 s per cycle.
  static constexpr FaderStep kCycle[] = {
      {FaderStep::kFade, 0}, {FaderStep::kWait, 6}, {FaderStep::kFade, 1}};
};

}  // namespace effects
