#pragma once
// The "Menu" scene, built in code. Object names follow docs/scenes.md.
#include "platform/engine.h"

namespace scenes {

void BuildMenuScene(platform::Scene& scene);

}  // namespace scenes
