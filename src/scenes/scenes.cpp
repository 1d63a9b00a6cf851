/*
 * Pairs each of the two scene names with the function that builds its layout.
 */
#include "scenes/scenes.h"

#include "scenes/levels_scene.h"
#include "scenes/menu_scene.h"

namespace scenes {

void RegisterAll(platform::Engine& engine) {
  engine.RegisterScene(kLevelsScene, BuildLevelsScene);
  engine.RegisterScene(kMenuScene, BuildMenuScene);
}

}  // namespace scenes
