/*
 * Declares the component behind the menu scene. The scene fills the public pointers, and its
 * buttons, sliders and dropdown can call the public methods. Those lead into a few private helpers
 * that play the click and run fades as sequences over several frames. Progress and settings live
 * in the engine's store, and the class itself keeps only the unlocked level count and the current
 * level page.
 */
#pragma once
// The controller of the "Menu" scene: panel cross-fades, volumes, language, level pages.
#include <string>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace menus {

// The language names of the localisation service, in the dropdown's order.
inline constexpr const char* kEnglish = "English";
// OnSceneStart compares the service's current language with this exact spelling to pick the
// dropdown entry, so the text must stay identical to the service's name.
inline constexpr const char* kSpanish = "Español";

class UiManager : public platform::ComponentOf<UiManager> {
 public:
  static constexpr const char* kTypeName = "UiManager";
  // Length of each half of a cross-fade: fading out and then in takes about two seconds in all.
  static constexpr float kFadeSeconds = 1;
  // The entered page's marker gets 5 and the one being left gets 3. The front value must stay the
  // larger for the current marker to be on top.
  static constexpr int kFrontSortingOrder = 5;
  static constexpr int kBackSortingOrder = 3;

  // The single live instance of the menu scene.
  static platform::Weak<UiManager> Instance;

  // Set in the scene.
  platform::GameObject* menuPanel = nullptr;
  platform::GameObject* levelsPanel = nullptr;
  // A null group is tolerated in a transition: its half still takes its time, but nothing is drawn
  // or switched.
  platform::FadeGroup* menuPanelCanvas = nullptr;
  platform::FadeGroup* levelsPanelCanvas = nullptr;
  platform::FadeGroup* marketPanelCanvas = nullptr;
  platform::FadeGroup* aboutPanelCanvas = nullptr;
  platform::FadeGroup* optionsPanelCanvas = nullptr;
  // Must be in level order, as the position in the list decides whether a button is unlocked. Null
  // entries are skipped.
  std::vector<platform::Button*> levelButtons;
  platform::Label* coinsText = nullptr;
  platform::FadeGroup* triangleCanvas = nullptr;
  platform::FadeGroup* squareCanvas = nullptr;
  platform::FadeGroup* circleCanvas = nullptr;
  platform::FadeGroup* starCanvas = nullptr;
  // Each marker object needs a PageMarker component, otherwise its order is not changed and an
  // error is logged.
  platform::GameObject* triangleSelect = nullptr;
  platform::GameObject* squareSelect = nullptr;
  platform::GameObject* circleSelect = nullptr;
  platform::GameObject* starSelect = nullptr;
  // Shown while a later page exists; the one below is shown while an earlier page exists.
  platform::GameObject* buttonNextLevel = nullptr;
  platform::GameObject* buttonPreviousLevel = nullptr;
  platform::Label* triangleShoots = nullptr;
  platform::Label* squareShieldHits = nullptr;
  platform::Label* circleImitationTime = nullptr;
  platform::AudioSource* audioSource = nullptr;  // effects: the click
  platform::Slider* musicSlider = nullptr;
  platform::Slider* effectsSlider = nullptr;
  platform::AudioSource* cameraAudioSource = nullptr;  // music
  // Entry 0 must be English and entry 1 Spanish.
  platform::Dropdown* languageDropdown = nullptr;

  void OnCreate() override;
  void OnSceneStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Describe(platform::FieldWriter& out) const override;

  // Panel transitions.
  void MenuToLevels();
  void LevelsToMenu();
  void MenuToMarket();
  void LevelsToMarket();
  void MarketToMenu();
  void MenuToOptions();
  void OptionsToMenu();
  void OptionsToAbout();
  void AboutToOptions();

  // Options and plain actions.
  void OnMusicVolumeChanged();
  void OnEffectsVolumeChanged();
  void ChangeLanguage();
  void OpenUrl(const std::string& url);
  void QuitGame();
  // Adds to the stored balance, refreshes the label and saves immediately.
  void IncrementCoins(int amount);

  // Level pages.
  void LoadLevel(int level);
  // These two move relative to levelScreen and update the arrows, stopping at the first and last
  // page.
  void changeLevelScreenUp();
  void changeLevelScreenDown();
  // The four level pages, in order: triangles, squares, circles, stars.
  static constexpr int kLevelPages = 4;
  // These six turn between fixed neighbours, numbered 0 to 3. They go straight to TurnPage, which
  // touches neither levelScreen nor the arrows.
  void TrianglesToSquares() { TurnPage(0, 1); }
  void SquaresToTriangles() { TurnPage(1, 0); }
  void SquaresToCircles() { TurnPage(1, 2); }
  void CirclesToSquares() { TurnPage(2, 1); }
  void CirclesToStars() { TurnPage(2, 3); }
  void StarsToCircles() { TurnPage(3, 2); }

  int LevelScreen() const { return levelScreen; }

 private:
  void Transition(platform::FadeGroup* fadeOutPanel, platform::FadeGroup* fadeInPanel);
  void ChangeLevelScreen(int step);
  // Clicks, brings the entered page's marker to the front and cross-fades the two pages.
  void TurnPage(int from, int to);
  void ChangeSortingOrder(platform::GameObject* shape, int newSortingOrder);
  void SetArrows(bool forwardShown, bool backShown);
  void UpdatePowerCounters();
  void Click();
  platform::Sequence FadeOutAndIn(platform::FadeGroup* fadeOutPanel,
                                  platform::FadeGroup* fadeInPanel);
  platform::Sequence FadeOut(platform::FadeGroup* group, float duration);
  platform::Sequence FadeIn(platform::FadeGroup* group, float duration);

  // Read from the store when the scene starts: the number of level buttons that can be pressed.
  int maxLevelReached = 0;
  // Index of the current level page, 0 to kLevelPages - 1, moved by ChangeLevelScreen.
  int levelScreen = 0;
};

}  // namespace menus
