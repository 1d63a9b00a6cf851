#include "scenes/scenes.h"

namespace scenes {

void RegisterAll(platform::Engine& engine) { (void)engine; }

}  // namespace scenes
