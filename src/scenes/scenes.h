#pragma once
// The game's two scenes, "Levels" and "Menu".
#include "platform/engine.h"

namespace scenes {

// Registers every scene of the game with the engine.
void RegisterAll(platform::Engine& engine);

}  // namespace scenes
