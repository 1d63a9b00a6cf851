#pragma once
// The alpha fade shared by the three image faders.
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace effects {

// Moves the image's alpha to `targetAlpha` over `duration` seconds of scaled time, keeping its
// red, green and blue. The first step happens at once; a duration of 0 or less jumps there.
// Without an image it logs an error and ends.
platform::Sequence FadeImageAlpha(platform::Engine& engine, const platform::GameObject& owner,
                                  platform::Image* image, float targetAlpha, float duration);

// A fader without an image cannot run: logs the error and says so, so that its loop ends.
bool CheckFaderImage(platform::Engine& engine, const platform::GameObject& owner,
                     const platform::Image* image);

}  // namespace effects
