#pragma once
// How Trovique looks and sounds: registers every sprite recipe and synthesized clip.
#include "platform/engine.h"

namespace art {

// Adds every sprite and clip of the game to the engine's libraries.
void Install(platform::Engine& engine);

}  // namespace art
