#include "scenes/levels_scene.h"

namespace scenes {

void BuildLevelsServices(LevelsSceneParts& parts) { (void)parts; }

}  // namespace scenes
