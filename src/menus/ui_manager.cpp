/*
 * Drives the menu scene: it restores saved settings and progress into the widgets, then answers
 * button and slider handlers. Panel changes go through Transition and level page changes through
 * TurnPage; both play the click and start FadeOutAndIn, which swaps the two groups over several
 * frames. The store is the source of truth for coins, volumes and power levels, so the labels are
 * filled from it. Scene pointers are checked before use, so an unset widget drops its own effect
 * and the rest still works.
 */
#include "menus/ui_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "level/scene_names.h"
#include "menus/page_marker.h"
#include "progress/keys.h"
#include "progress/powers.h"
#include "progress/ranges.h"

namespace menus {

namespace pk = progress::keys;

// Weak, so the pointer does not own the component. OnCreate fills it when it is empty and
// OnDestroy clears it.
platform::Weak<UiManager> UiManager::Instance;

namespace {

void SetText(platform::Label* label, int value) {
  if (label) label->text = std::to_string(value);
}

void SetOpacity(platform::FadeGroup* group, float opacity) {
  if (group) group->opacity = opacity;
}

// Switches the whole object that carries the group on or off, whereas SetOpacity changes only how
// strongly it is drawn.
void SetShown(platform::FadeGroup* group, bool shown) {
  if (group) group->Object().SetActive(shown);
}

}  // namespace

void UiManager::OnCreate() {
  if (!Instance) {
    Instance = this;
  } else {
    GetScene().Destroy(Object());
  }
  auto& store = GetEngine().Store();
  // The stored flag reads the opposite way to its name: 0 or absent means the game has never run,
  // and 1 is written below once the first language has been chosen. Later runs return here, so a
  // language the player picked is not replaced by the system's.
  if (store.GetInt(pk::kFirstTimePlaying, 0) != 0) return;
  const bool spanish = GetEngine().App().SystemLanguageIsSpanish();
  GetEngine().Loc().SetLanguage(spanish ? kSpanish : kEnglish);
  // Dropdown index 0 is English and 1 is Spanish, the same mapping ChangeLanguage reads back. The
  // language has already been set above, so the change handler need not run.
  if (languageDropdown) languageDropdown->SetValueWithoutNotify(spanish ? 1 : 0);
  store.SetInt(pk::kFirstTimePlaying, 1);
}

void UiManager::OnSceneStart() {
  auto& engine = GetEngine();
  auto& store = engine.Store();
  if (languageDropdown) {
    languageDropdown->SetValueWithoutNotify(engine.Loc().CurrentLanguage() == kSpanish ? 1 : 0);
  }
  // Setting the sliders fires their change handlers, which store the same values again.
  if (musicSlider) musicSlider->SetValue(store.GetFloat(pk::kMusicVolume, pk::kMusicVolumeDefault));
  if (effectsSlider) {
    effectsSlider->SetValue(store.GetFloat(pk::kEffectsVolume, pk::kEffectsVolumeDefault));
  }
  // The volume is taken from the slider after it was set, so the music matches what the slider
  // shows.
  if (cameraAudioSource && musicSlider) cameraAudioSource->SetVolume(musicSlider->Value());
  if (audioSource && effectsSlider) audioSource->SetVolume(effectsSlider->Value());
  // Time runs at normal speed from here, whatever scale was in force before the scene started.
  engine.Time().timeScale = 1;
  maxLevelReached = store.GetInt(pk::kMaxLevelReached, pk::kMaxLevelReachedDefault);
  SetText(coinsText, store.GetInt(pk::kCoins, 0));
  audioSource = Object().GetComponent<platform::AudioSource>();
  UpdatePowerCounters();
  // Button i stands for level i + 1. With maxLevelReached at 3, indices 0, 1 and 2 can be pressed
  // and index 3 onwards stays locked.
  for (size_t i = 0; i < levelButtons.size(); ++i) {
    if (levelButtons[i]) levelButtons[i]->interactable = static_cast<int>(i) < maxLevelReached;
  }
  // A one-time request for the panel to open first. It is set back to the main menu before the
  // transition starts, so the next start of this scene does not open the market or the levels
  // again.
  const int method = store.GetInt(pk::kMenuMethod, pk::kMenuMain);
  if (method == pk::kMenuMarket) {
    store.SetInt(pk::kMenuMethod, pk::kMenuMain);
    MenuToMarket();
  } else if (method == pk::kMenuLevels) {
    store.SetInt(pk::kMenuMethod, pk::kMenuMain);
    MenuToLevels();
  }
}

void UiManager::OnFrame() {
  if (GetEngine().Input().KeyDown(platform::Key::Escape)) QuitGame();
  // The counters are read again on every frame, so a changed upgrade level shows without the code
  // that changed it having to notify this class.
  UpdatePowerCounters();
}

void UiManager::OnDestroy() {
  // Only the registered instance clears the pointer. A duplicate that OnCreate turned away must
  // leave the surviving one registered when it is destroyed.
  if (Instance.Get() == this) Instance.Reset();
}

// Turns each stored upgrade level, 0 when absent, into the number the player sees. The imitation
// time is cut to whole seconds, so 2.5 would show as 2.
void UiManager::UpdatePowerCounters() {
  const auto& store = GetEngine().Store();
  SetText(triangleShoots,
          progress::TriangleShots(store.GetInt(pk::kTriangleShootingPowerUpgradeLevel, 0)));
  SetText(squareShieldHits,
          progress::ShieldHits(store.GetInt(pk::kSquareShieldPowerUpgradeLevel, 0)));
  SetText(circleImitationTime, static_cast<int>(progress::ImitationSeconds(
                                   store.GetInt(pk::kCircleImitationPowerUpgradeLevel, 0))));
}

// ---- Panel transitions ------------------------------------------------------------------------

void UiManager::Click() {
  if (audioSource) audioSource->Play();
}

// The click sounds at once while the fade runs on as a sequence, so this returns before the new
// panel is visible.
void UiManager::Transition(platform::FadeGroup* fadeOutPanel, platform::FadeGroup* fadeInPanel) {
  Click();
  GetScene().StartSequence(FadeOutAndIn(fadeOutPanel, fadeInPanel), Object());
}

void UiManager::MenuToLevels() {
  Transition(menuPanelCanvas, levelsPanelCanvas);
}
void UiManager::LevelsToMenu() {
  Transition(levelsPanelCanvas, menuPanelCanvas);
}
void UiManager::MenuToMarket() {
  Transition(menuPanelCanvas, marketPanelCanvas);
}
void UiManager::LevelsToMarket() {
  Transition(levelsPanelCanvas, marketPanelCanvas);
}
void UiManager::MarketToMenu() {
  Transition(marketPanelCanvas, menuPanelCanvas);
}
void UiManager::MenuToOptions() {
  Transition(menuPanelCanvas, optionsPanelCanvas);
}
void UiManager::OptionsToMenu() {
  Transition(optionsPanelCanvas, menuPanelCanvas);
}
void UiManager::OptionsToAbout() {
  Transition(optionsPanelCanvas, aboutPanelCanvas);
}
void UiManager::AboutToOptions() {
  Transition(aboutPanelCanvas, optionsPanelCanvas);
}

// Runs strictly in order: the old group fades to 0 and is switched off before the new one is
// switched on and fades in. The two are therefore not shown together by this sequence.
platform::Sequence UiManager::FadeOutAndIn(platform::FadeGroup* fadeOutPanel,
                                           platform::FadeGroup* fadeInPanel) {
  co_await FadeOut(fadeOutPanel, kFadeSeconds);
  SetShown(fadeOutPanel, false);
  SetShown(fadeInPanel, true);
  co_await FadeIn(fadeInPanel, kFadeSeconds);
}

// Opacity follows elapsed time, not a frame count. With a duration of 1 and frames of 0.25 s it
// goes 0.75, 0.5, 0.25, 0. The clamp covers a last frame that overshoots, and a duration of 0
// skips the loop, and with it the division, and lands on the final value.
platform::Sequence UiManager::FadeOut(platform::FadeGroup* group, float duration) {
  float timer = 0;
  while (timer < duration) {
    timer += GetEngine().Time().deltaTime;
    SetOpacity(group, 1 - platform::Clamp01(timer / duration));
    co_await platform::NextFrame{};
  }
  SetOpacity(group, 0);
}

// The mirror of FadeOut: the same 0.25 s frames give 0.25, 0.5, 0.75, 1, and the line after the
// loop guarantees full opacity.
platform::Sequence UiManager::FadeIn(platform::FadeGroup* group, float duration) {
  float timer = 0;
  while (timer < duration) {
    timer += GetEngine().Time().deltaTime;
    SetOpacity(group, platform::Clamp01(timer / duration));
    co_await platform::NextFrame{};
  }
  SetOpacity(group, 1);
}

// ---- Options and plain actions ----------------------------------------------------------------

void UiManager::OnMusicVolumeChanged() {
  // Without a slider there is no value to read, so the stored volume is left as it was.
  if (!musicSlider) return;
  GetEngine().Store().SetFloat(pk::kMusicVolume, musicSlider->Value());
  if (cameraAudioSource) cameraAudioSource->SetVolume(musicSlider->Value());
}

void UiManager::OnEffectsVolumeChanged() {
  if (!effectsSlider) return;
  GetEngine().Store().SetFloat(pk::kEffectsVolume, effectsSlider->Value());
  if (audioSource) audioSource->SetVolume(effectsSlider->Value());
}

void UiManager::ChangeLanguage() {
  // Any index other than 1, or a missing dropdown, selects English.
  const bool spanish = languageDropdown && languageDropdown->Value() == 1;
  GetEngine().Loc().SetLanguage(spanish ? kSpanish : kEnglish);
}

void UiManager::OpenUrl(const std::string& url) {
  GetEngine().App().OpenUrl(url);
}

void UiManager::QuitGame() {
  GetEngine().App().Quit();
}

void UiManager::IncrementCoins(int amount) {
  auto& store = GetEngine().Store();
  // The new balance starts from the stored one, not from the label, and is saved at once. The
  // label gets the same result that is stored.
  const int balance = progress::AddCoins(store.GetInt(pk::kCoins, 0), amount);
  SetText(coinsText, balance);
  store.SetInt(pk::kCoins, balance);
  store.Save();
}

// ---- Level pages ------------------------------------------------------------------------------

void UiManager::LoadLevel(int level) {
  Click();
  auto& store = GetEngine().Store();
  // The level number is handed over through the store, so it has to be written before the scene
  // load is requested.
  store.SetInt(pk::kSelectedLevel, level);
  store.Save();
  GetEngine().LoadScene(level::kLevelsScene);
}

void UiManager::SetArrows(bool forwardShown, bool backShown) {
  if (buttonNextLevel) buttonNextLevel->SetActive(forwardShown);
  if (buttonPreviousLevel) buttonPreviousLevel->SetActive(backShown);
}

void UiManager::changeLevelScreenUp() {
  ChangeLevelScreen(+1);
}

void UiManager::changeLevelScreenDown() {
  ChangeLevelScreen(-1);
}

// One page on (step +1) or back (-1); past either end the arrows are set again and no page turns.
void UiManager::ChangeLevelScreen(int step) {
  const int last = kLevelPages - 1;
  const int from = levelScreen;
  // A step on needs a page after the current one, a step back a page before it. From page 0, +1
  // gives page 1 with both arrows shown; from page 3, +1 stays on 3 with only the back arrow. An
  // index outside 0 to 3 does not turn and is pulled to the end the step points at.
  const bool turns = step > 0 ? (from >= 0 && from < last) : (from > 0 && from <= last);
  const int to = turns ? from + step : (step > 0 ? last : 0);
  levelScreen = to;
  SetArrows(to<last, to> 0);
  if (turns) TurnPage(from, to);
}

void UiManager::TurnPage(int from, int to) {
  // Both arrays must keep the same page order, since one index picks a page and its marker. The
  // indices are not checked here; callers pass 0 to 3.
  const std::array<platform::GameObject*, kLevelPages> markers{triangleSelect, squareSelect,
                                                               circleSelect, starSelect};
  const std::array<platform::FadeGroup*, kLevelPages> pages{triangleCanvas, squareCanvas,
                                                            circleCanvas, starCanvas};
  const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
  Click();
  ChangeSortingOrder(markers[f], kBackSortingOrder);
  ChangeSortingOrder(markers[t], kFrontSortingOrder);
  GetScene().StartSequence(FadeOutAndIn(pages[f], pages[t]), Object());
}

void UiManager::ChangeSortingOrder(platform::GameObject* shape, int newSortingOrder) {
  PageMarker* marker = shape ? shape->GetComponent<PageMarker>() : nullptr;
  // A missing marker is logged and skipped, so the page fade in TurnPage still goes ahead.
  if (!marker) {
    const std::string name = shape ? shape->Name() : std::string("(none)");
    GetEngine().GetLog().Error("No sprite component found on the page marker \"" + name + "\"");
    return;
  }
  marker->sortingOrder = newSortingOrder;
}

void UiManager::Describe(platform::FieldWriter& out) const {
  out.Field("maxLevelReached", maxLevelReached);
  out.Field("levelScreen", levelScreen);
  out.Field("isInstance", Instance.Get() == this);
}

}  // namespace menus
