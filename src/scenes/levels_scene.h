#pragma once
// The "Levels" scene, built in code. Three parts build it, in this order of creation:
//   1. BuildLevelsScene (levels_scene.cpp): camera with the music source, "GameManager",
//      "AnalyticsManager"; it calls the three parts below and wires the controller at the end.
//   2. BuildPlayfield (levels_playfield.cpp): play field, spawner, pools, templates, the piece
//      "Player" (after "GameManager", so that the controller exists when the piece is created),
//      the power counters.
//   3. BuildLevelsUi (levels_scene.cpp): HUD, panels, tutorials.
//   4. BuildLevelsServices (levels_services.cpp): the advert buttons on the panels, the
//      placements, "AdsInitializer", the reminder driver.
// Object names follow docs/scenes.md.
#include "level/scene_names.h"
#include "platform/engine.h"

namespace level {
class GameManager;
}

namespace scenes {

using level::kLevelsScene;
using level::kMenuScene;

// What the parts hand to each other while the scene is built.
struct LevelsSceneParts {
  platform::Scene* scene = nullptr;
  level::GameManager* gameManager = nullptr;
  platform::GameObject* camera = nullptr;
  platform::GameObject* playField = nullptr;  // tag "PlayableObjects"
  platform::GameObject* player = nullptr;
  platform::GameObject* uiRoot = nullptr;  // the HUD canvas
  // Panels (under uiRoot); the services part adds its buttons to them.
  platform::GameObject* pausePanel = nullptr;
  platform::GameObject* continuePanel = nullptr;
  platform::GameObject* gameOverPanel = nullptr;
  platform::GameObject* winningPanel = nullptr;
  // Where each advert button goes on its panel, in reference pixels within the panel.
  platform::Vec2 continueAdSlot, gameOverAdSlot, pauseAdSlot, winningAdSlot;
  // Added by BuildLevelsUi. Every panel and both button groups are centred on the screen, so a
  // slot means the same point whether the button goes under the panel or under its group.
  platform::GameObject* finishPanel = nullptr;
  // The end buttons of the game-over and winning panels, shown when the tally starts counting
  // the total. The coin adverts of those two panels belong under these groups: the tally then
  // replaces the balance with the total it computed when it began, so a reward paid while it
  // counts would be lost.
  platform::GameObject* overButtons = nullptr;
  platform::GameObject* winningButtons = nullptr;
  // The size the panels leave for an advert button (reference pixels).
  platform::Vec2 adButtonSize{760, 150};
  platform::GameObject* analyticsManager = nullptr;  // "AnalyticsManager"
  platform::GameObject* tutorialsManager = nullptr;  // "TutorialsManager"
};

void BuildLevelsScene(platform::Scene& scene);
void BuildPlayfield(LevelsSceneParts& parts);
void BuildLevelsUi(LevelsSceneParts& parts);
void BuildLevelsServices(LevelsSceneParts& parts);

}  // namespace scenes
