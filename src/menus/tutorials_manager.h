#pragma once
// The pages of the three first-time tutorials of the level scene. The page shown is the page
// whose object is active; the component keeps no state of its own.
#include "platform/object.h"

namespace menus {

class TutorialsManager : public platform::ComponentOf<TutorialsManager> {
 public:
  static constexpr const char* kTypeName = "TutorialsManager";

  // Pages, set in the scene.
  platform::GameObject* showTutorial_1_1 = nullptr;
  platform::GameObject* showTutorial_1_2 = nullptr;
  platform::GameObject* showTutorial_1_3 = nullptr;
  platform::GameObject* showTutorial_1_4 = nullptr;
  platform::GameObject* showTutorial_2_1 = nullptr;
  platform::GameObject* showTutorial_2_2 = nullptr;
  platform::GameObject* showTutorial_3_1 = nullptr;
  platform::GameObject* showTutorial_3_2 = nullptr;

  // Page navigation: each hides one page and shows another.
  void FromTut1_1To1_2();
  void FromTut1_2To1_1();
  void FromTut1_2To1_3();
  void FromTut1_3To1_2();
  void FromTut1_3To1_4();
  void FromTut1_4To1_3();
  void FromTut2_1To2_2();
  void FromTut2_2To2_1();
  void FromTut3_1To3_2();
  void FromTut3_2To3_1();

  // The last page's start button: marks the tutorial as read (no save), hides its panel and
  // starts the level's countdown.
  void FromTut1StartGame();
  void FromTut2StartGame();
  void FromTut3StartGame();

 private:
  static void Turn(platform::GameObject* hide, platform::GameObject* show);
  void StartGame(const char* key, int tutorial);
};

}  // namespace menus
