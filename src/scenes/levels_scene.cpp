#include "scenes/levels_scene.h"

namespace scenes {

void BuildLevelsScene(platform::Scene& scene) { (void)scene; }
void BuildLevelsUi(LevelsSceneParts& parts) { (void)parts; }

}  // namespace scenes
