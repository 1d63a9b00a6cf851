#include "scenes/menu_scene.h"

namespace scenes {

void BuildMenuScene(platform::Scene& scene) { (void)scene; }

}  // namespace scenes
