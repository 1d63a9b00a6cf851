#include "scenes/levels_scene.h"

namespace scenes {

void BuildPlayfield(LevelsSceneParts& parts) { (void)parts; }

}  // namespace scenes
