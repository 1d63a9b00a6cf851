/*
 * Moves between the pages of three tutorials and starts the level from them. The page buttons go
 * through Turn, which swaps one page for its neighbour, while the start buttons go through
 * StartGame, which stores the tutorial's flag, closes its panel and hands control to the level
 * controller's countdown.
 */
#include "menus/tutorials_manager.h"

#include "level/game_manager.h"
#include "platform/engine.h"
#include "progress/keys.h"

namespace menus {

// Either page may be unset; the other one is still switched.
void TutorialsManager::Turn(platform::GameObject* hide, platform::GameObject* show) {
  if (hide) hide->SetActive(false);
  if (show) show->SetActive(true);
}

void TutorialsManager::FromTut1_1To1_2() {
  Turn(showTutorial_1_1, showTutorial_1_2);
}
void TutorialsManager::FromTut1_2To1_1() {
  Turn(showTutorial_1_2, showTutorial_1_1);
}
void TutorialsManager::FromTut1_2To1_3() {
  Turn(showTutorial_1_2, showTutorial_1_3);
}
void TutorialsManager::FromTut1_3To1_2() {
  Turn(showTutorial_1_3, showTutorial_1_2);
}
void TutorialsManager::FromTut1_3To1_4() {
  Turn(showTutorial_1_3, showTutorial_1_4);
}
void TutorialsManager::FromTut1_4To1_3() {
  Turn(showTutorial_1_4, showTutorial_1_3);
}
void TutorialsManager::FromTut2_1To2_2() {
  Turn(showTutorial_2_1, showTutorial_2_2);
}
void TutorialsManager::FromTut2_2To2_1() {
  Turn(showTutorial_2_2, showTutorial_2_1);
}
void TutorialsManager::FromTut3_1To3_2() {
  Turn(showTutorial_3_1, showTutorial_3_2);
}
void TutorialsManager::FromTut3_2To3_1() {
  Turn(showTutorial_3_2, showTutorial_3_1);
}

void TutorialsManager::FromTut1StartGame() {
  StartGame(progress::keys::kShowTutorial1, 1);
}
void TutorialsManager::FromTut2StartGame() {
  StartGame(progress::keys::kShowTutorial2, 2);
}
void TutorialsManager::FromTut3StartGame() {
  StartGame(progress::keys::kShowTutorial3, 3);
}

void TutorialsManager::StartGame(const char* key, int tutorial) {
  // Stored before the controller is looked up, so the flag is kept even when there is no
  // GameManager to start.
  GetEngine().Store().SetInt(key, 1);
  level::GameManager* gm = level::GameManager::Instance.Get();
  if (!gm) return;
  // Any number other than 1 or 2 picks the third panel; the callers here pass 1 to 3.
  platform::GameObject* panel = tutorial == 1   ? gm->showTutorialPanel_1
                                : tutorial == 2 ? gm->showTutorialPanel_2
                                                : gm->showTutorialPanel_3;
  if (panel) panel->SetActive(false);
  // Runs even when the panel is unset, so a missing panel does not keep the level from starting.
  gm->StartCountdown(0);
}

}  // namespace menus
