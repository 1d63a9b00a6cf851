/*
 * Runs one level from its countdown to its end panel, and keeps the coins and level progress in
 * the store. Creation reads the store and picks the level, the scene start cuts the level's time
 * and opens a tutorial or the countdown, and the countdown releases play and then starts the
 * timer. Each frame the timer runs down; reaching zero wins the level, while GameOver ends it as a
 * loss or offers to continue. Both ends share the coin tally, and the buttons then load a scene
 * whose controller reads the store again.
 */
#include "level/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/event_effects.h"
#include "level/level_rules.h"
#include "level/level_tunings.h"
#include "level/phrases.h"
#include "level/scene_names.h"
#include "progress/keys.h"
#include "progress/ranges.h"

namespace level {

namespace keys = progress::keys;

// Statics outlive a scene load, so OnCreate sets the two level numbers again from the store.
platform::Weak<GameManager> GameManager::Instance;
int GameManager::CurrentLevel = 1;
int GameManager::MaxLevelReached = 0;

namespace {

// This and the next two helpers accept null, so callers need not check whether a panel or label is
// set.
void Show(platform::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
void ShowLabel(platform::Label* l, bool shown) {
  if (l) l->Object().SetActive(shown);
}
void SetText(platform::Label* l, std::string text) {
  if (l) l->text = std::move(text);
}

constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kRed{1, 0, 0, 1};

}  // namespace

// ---- Creation and start ---------------------------------------------------------------------

void GameManager::OnCreate() {
  // 1. One live controller per scene.
  if (Instance.Get() == nullptr) {
    Instance.Reset(this);
  } else {
    // OnSceneStart and OnFrame compare Instance with this, so the surplus controller does nothing
    // even if they still run on it.
    GetScene().Destroy(Object());
    return;
  }
  auto& store = GetEngine().Store();
  auto& log = GetEngine().GetLog();

  // 2. Volumes.
  audioSource = Object().GetComponent<platform::AudioSource>();
  musicVolume = store.GetFloat(keys::kMusicVolume, keys::kMusicVolumeDefault);
  effectsVolume = store.GetFloat(keys::kEffectsVolume, keys::kEffectsVolumeDefault);
  if (audioSource) audioSource->SetVolume(effectsVolume);
  if (cameraAudioSource) cameraAudioSource->SetVolume(musicVolume);

  // 3.
  Show(player, true);

  // 4. Tutorial flags.
  showTutorial_1 = store.GetInt(keys::kShowTutorial1, 0);
  showTutorial_2 = store.GetInt(keys::kShowTutorial2, 0);
  showTutorial_3 = store.GetInt(keys::kShowTutorial3, 0);

  // 5. Levels. A stored level without a tuning (16 after the last level, or a damaged store)
  // plays the nearest level that has one.
  if (levelPresets.empty()) {
    log.Error("GameManager: no level tunings in the scene; using the built-in ones");
    levelPresets = DefaultLevelPresets();
  }
  MaxLevelReached = store.GetInt(keys::kMaxLevelReached, keys::kMaxLevelReachedDefault);
  const int selected = StoredSelectedLevel(store);
  CurrentLevel = PlayedLevel(store, static_cast<int>(levelPresets.size()));
  if (CurrentLevel != selected) {
    log.Warning("GameManager: stored \"" + std::string(keys::kSelectedLevel) + "\" is " +
                std::to_string(selected) + ", which has no level; playing level " +
                std::to_string(CurrentLevel));
  }

  // 6. Upgrade advice; the levels differ, so at most one rule applies.
  struct Advice {
    // The advice shows only on exactly this level, and only while the value stored under the key
    // is 0.
    int level;
    const char* key;
    platform::Color32 color;
    const char* phrase;
  };
  const Advice advices[] = {
      {3, keys::kTriangleShootingPowerUpgradeLevel, yellowColor, phrases::kAdviceTriangle},
      {6, keys::kUnlockSquareShapeUnlocked, greenColor, phrases::kAdviceSquare},
      {11, keys::kUnlockCircleShapeUnlocked, blueColor, phrases::kAdviceCircle},
  };
  for (const Advice& a : advices) {
    if (CurrentLevel != a.level || store.GetInt(a.key, 0) != 0) continue;
    Show(advicePanel, true);
    if (adviceText) {
      adviceText->color = a.color.ToColor();
      adviceText->text = Translate(a.phrase);
    }
  }

  // 7, 8.
  LoadCoinCount();
  // Stays false until the countdown shows "GO!".
  startGame = false;
}

void GameManager::OnSceneStart() {
  if (Instance.Get() != this) return;
  auto& store = GetEngine().Store();
  // Holds play back until the countdown clears it.
  isPaused = true;
  LevelPresets();
  // Must follow LevelPresets, which sets the pointer and cuts the time. DisplayCoinsUI later
  // computes the bonus from this value.
  levelTimer = currentLevelPreset->time;

  // The tutorial gate: the first that holds wins.
  if (showTutorial_1 == 0 && CurrentLevel == 1) {
    // The tutorial branches start no countdown; after one of them a later call of StartCountdown
    // has to begin play.
    Show(showTutorialPanel_1, true);
  } else if (showTutorial_2 == 0 && CurrentLevel >= 1 && CurrentLevel <= 5 &&
             store.GetInt(keys::kTriangleShootingPowerUpgradeLevel, 0) >= 1) {
    Show(showTutorialPanel_2, true);
  } else if (showTutorial_3 == 0 && CurrentLevel >= 6 &&
             store.GetInt(keys::kUnlockSquareShapeUnlocked, 0) >= 1) {
    Show(showTutorialPanel_3, true);
  } else {
    StartCountdown(0);
  }
}

// Selects the tuning of CurrentLevel and writes the cut time back into it, so GameOver can read
// the cut time from the same place. Call it once per controller: a second call would apply the cut
// to a time that is already cut.
float GameManager::LevelPresets() {
  // Levels count from 1 and the vector from 0, so level 1 uses entry 0. The pointer refers into
  // levelPresets, which must not grow or be replaced afterwards.
  currentLevelPreset = &levelPresets[static_cast<size_t>(CurrentLevel - 1)];
  currentLevelPreset->time = CutLevelTime(currentLevelPreset->time, GetEngine().Store());
  return currentLevelPreset->time;
}

void GameManager::LoadCoinCount() {
  auto& store = GetEngine().Store();
  coins = store.HasKey(keys::kCoins) ? store.GetInt(keys::kCoins, 0) : 0;
  SetText(coinsText, std::to_string(coins));
}

// ---- Countdown and timer --------------------------------------------------------------------

void GameManager::StartCountdown(float elapsedTime) {
  GetScene().StartSequence(Countdown(elapsedTime), Object());
}

// Shows each number for one second, then "GO!" for one more. With countdownTime 3 the timer starts
// after four seconds, but play is released after three. A non-zero elapsedTime is handed on to
// StartTimer.
platform::Sequence GameManager::Countdown(float elapsedTime) {
  countdownRunning_ = true;
  ShowLabel(countdownText, true);
  ShowLabel(countdownCurrentLevelText, true);
  SetText(countdownCurrentLevelText, Translate(phrases::kLevel) + std::to_string(CurrentLevel));
  PlaySound(countdownSound);
  int n = countdownTime;
  while (n > 0) {
    SetText(countdownText, std::to_string(n));
    co_await platform::WaitSeconds(1);
    n = n - 1;
  }
  // Play opens here, a second before the timer runs, so the "GO!" second does not count against
  // the level's time.
  startGame = true;
  SetText(countdownText, kGo);
  isPaused = false;
  co_await platform::WaitSeconds(1);
  // From "GO!" on isPaused is false, so a lost focus in this last second already takes the
  // ordinary pause path.
  countdownRunning_ = false;
  Show(advicePanel, false);
  ShowLabel(countdownText, false);
  ShowLabel(countdownCurrentLevelText, false);
  StartTimer(elapsedTime);
}

// A non-zero argument is the seconds still left, as after a continue; 0 means the full levelTimer.
void GameManager::StartTimer(float elapsedTime) {
  isTimerRunning = true;
  currentTime = elapsedTime != 0 ? elapsedTime : levelTimer;
  UpdateTimerText();
}

void GameManager::StopTimer() {
  isTimerRunning = false;
  currentTime = 0;
  // Also refreshes the label, since OnFrame no longer updates it once the timer has stopped.
  UpdateTimerText();
}

void GameManager::UpdateTimerText() {
  if (!timerText) return;
  timerText->text = TimerText(currentTime);
  // Exactly warningTime is already red, matching the test in OnFrame that starts the blinking.
  timerText->color = currentTime > warningTime ? kWhite : kRed;
}

// Toggles the label every half second until the time is up or isBlinking is cleared.
platform::Sequence GameManager::BlinkTimerText() {
  while (currentTime > 0 && isBlinking) {
    if (gameBorder) gameBorder->color = redColor.ToColor();
    if (timerText) timerText->enabled = !timerText->enabled;
    co_await platform::WaitSeconds(0.5f);
  }
  // The loop may end with the label hidden, so it is switched back on.
  if (timerText) timerText->enabled = true;
  isBlinking = false;
}

void GameManager::OnFrame() {
  if (Instance.Get() != this) return;
  auto& engine = GetEngine();
  // 1. Frame rate.
  if (engine.Time().targetFrameRate != frameRate) engine.Time().targetFrameRate = frameRate;

  // 2. Timer.
  if (!isPaused && isTimerRunning) {
    currentTime = currentTime - engine.Time().deltaTime;
    if (currentTime <= 0) {
      // The timer is stopped before the level ends, so this block cannot complete the level a
      // second time on the next frame.
      StopTimer();
      // Running out of time is the win: the player has lasted the whole level.
      LevelComplete();
    }
    UpdateTimerText();
    TickLastSeconds();
    if (currentTime <= warningTime && !isBlinking) {
      // Set before the sequence starts, so later frames do not start a second one.
      isBlinking = true;
      GetScene().StartSequence(BlinkTimerText(), Object());
    }
  }

  // 3. Escape: of a run of presses only every second one toggles the pause.
  const auto& input = engine.Input();
  if (!isGameOver && !isWinning && input.KeyDown(platform::Key::Escape)) {
    if (escPressed) {
      escPressed = false;
    } else {
      isPaused = !isPaused;
      engine.Time().timeScale = isPaused ? 0.0f : 1.0f;
      Show(pausePanel, isPaused);
      escPressed = true;
      pausedInCountdown_ = false;
    }
  }

  // 4. A window that loses focus mid-play pauses as the pause button does.
  if (input.focusLost) PauseOnFocusLost();
}

// Only ever pauses; once the level has ended or play is already paused it changes nothing.
void GameManager::PauseOnFocusLost() {
  if (isGameOver || isWinning) return;
  // During the countdown isPaused is already true, so it cannot tell this pause from the normal
  // wait. The separate flag does, and it also keeps a second loss of focus from repeating the
  // work.
  if (isPaused && countdownRunning_ && !pausedInCountdown_) {
    // The countdown would reach "GO!" and start play with nobody at the keys.
    pausedInCountdown_ = true;
    Show(pausePanel, true);
    GetEngine().Time().timeScale = 0;
    return;
  }
  if (isPaused) return;
  isPaused = true;
  Show(pausePanel, true);
  GetEngine().Time().timeScale = 0;
}

// Toggles the pause, except after a focus loss in the countdown, where it only resumes.
void GameManager::PauseOn() {
  PlaySound(clickSound);
  if (pausedInCountdown_) {
    // Back from a pause taken during the countdown: it goes on, and "GO!" releases the piece.
    pausedInCountdown_ = false;
    // isPaused stays true here; the countdown clears it at "GO!", so play is not released early.
    Show(pausePanel, false);
    GetEngine().Time().timeScale = 1;
    return;
  }
  isPaused = !isPaused;
  Show(pausePanel, isPaused);
  GetEngine().Time().timeScale = isPaused ? 0.0f : 1.0f;
}

// ---- Coins ----------------------------------------------------------------------------------

void GameManager::IncrementShapeCount() {
  shapeCount = shapeCount + 1;
}

// The new balance is shown and saved before CoinsAnswer runs, because that method prints coins on
// an open end panel.
void GameManager::IncrementCoins(int amount) {
  coins = progress::AddCoins(coins, amount);
  SetText(coinsText, std::to_string(coins));
  auto& store = GetEngine().Store();
  store.SetInt(keys::kCoins, coins);
  store.Save();
  CoinsAnswer(amount);
}

void GameManager::CoinsAnswer(int amount) {
  effects::EventEffects* fx = effects::EventEffects::Instance.Get();
  // Without the effects object, or for an amount of 0 or less, the balance has changed but nothing
  // is animated.
  if (!fx || amount <= 0) return;
  constexpr platform::Color kGold{1.0f, 0.81f, 0.25f, 1};
  // The counter's coin swells and glows; the digits keep the size that fits their box.
  if (coinIcon) {
    fx->Pulse(*coinIcon, amount > 1 ? 0.5f : 0.35f);
    fx->Glow(fx->CanvasPositionOf(*coinIcon), kGold.WithAlpha(0.6f), 150, 0.3f);
  }
  // A single coin gets only the pulse and glow above.
  if (amount == 1) return;
  // An advert's reward: "+100" flies out of the balance, and out of the card's total when an
  // end panel shows one, which then reads the new balance too.
  char text[16];
  // The longest result, "+2147483647", takes 12 bytes with its terminator, so 16 are enough.
  std::snprintf(text, sizeof text, "+%d", amount);
  if (coinsText) {
    const platform::Vec2 at = fx->CanvasPositionOf(coinsText->Object());
    fx->RisingText({at.x, at.y - 120}, text, kGold, 72);
    fx->Sparks(at, kGold, 14, 700);
  }
  platform::Label* total = nullptr;
  if (gameOverPanel && gameOverPanel->ActiveSelf()) total = totalCoinsText;
  // Checked second, so the winning panel's total is used if both panels are active.
  if (winningPanel && winningPanel->ActiveSelf()) total = totalWinningCoinsText;
  if (total && total->Object().ActiveInHierarchy()) {
    SetText(total, std::to_string(coins));
    const platform::Vec2 at = fx->CanvasPositionOf(total->Object());
    fx->RisingText({at.x, at.y + 70}, text, kGold, 80);
    fx->Pulse(total->Object(), 0.4f);
    fx->Sparks(at, kGold, 12, 600);
  }
}

void GameManager::TickLastSeconds() {
  // One tick as each of the last ten whole seconds begins: 10, 9, ... 1.
  const int second = static_cast<int>(std::ceil(currentTime));
  // At 9.2 s left the ceiling is 10, and at 9.0 it becomes 9. lastTick_ keeps the other frames of
  // the same second silent, and the 0 left by StopTimer is out of range.
  if (second >= 1 && second <= 10 && second != lastTick_) {
    lastTick_ = second;
    PlaySound(tickSound);
  }
}

// Three coins for each full ten seconds: 45 s gives 4 tens and so 12 coins, while 9 s gives none.
int GameManager::TimeBonus(float timer) {
  return static_cast<int>(std::floor(timer / 10.0f)) * 3;
}

// ---- Level end ------------------------------------------------------------------------------

void GameManager::GameOver() {
  // This time was already cut by LevelPresets. levelTimer would not do here, since ContinueGame
  // overwrites it.
  const float cutTime = levelPresets[static_cast<size_t>(CurrentLevel - 1)].time;
  const float played = cutTime - currentTime;
  // If continueTime were 20, a 60 s level lost with 35 s left would count 25 s played and bring up
  // the offer.
  if (played >= continueTime && !isContinuePanelActive) {
    // ContinueGame leaves this flag set, so a second loss in the same level goes straight to the
    // game over panel.
    isContinuePanelActive = true;
    isContinuePanelActiveShapes = true;
    Show(continuePanel, true);
    isPaused = true;
    Show(player, false);
  } else {
    PlaySound(gameOverSound);
    isPaused = true;
    Show(player, false);
    Show(gameOverPanel, true);
    SetText(levelFailedText, FailedTitle(GetEngine().Loc(), CurrentLevel));
    GetScene().StartSequence(
        DisplayCoinsUI({currentCoinsText, bonusCoinsText, totalCoinsText, overButtons}), Object());
  }
  // Set for the offer too, so Escape and a lost focus are ignored while it is open; ContinueGame
  // clears it again.
  isGameOver = true;
}

// Takes over when the offer is declined: play is already paused and the player hidden, so only the
// panel, sound and tally remain.
void GameManager::ProceedToGameOver() {
  PlaySound(clickSound);
  isContinuePanelActive = false;
  Show(continuePanel, false);
  Show(gameOverPanel, true);
  PlaySound(gameOverSound);
  GetScene().StartSequence(
      DisplayCoinsUI({currentCoinsText, bonusCoinsText, totalCoinsText, overButtons}), Object());
}

void GameManager::ContinueGame() {
  isPaused = true;
  // The bonus is computed from levelTimer, so after a continue it counts only the time left at
  // that moment: 34 s gives 9 coins.
  levelTimer = currentTime;
  isContinuePanelActiveShapes = false;
  // Passes the time left, so the timer resumes there instead of starting the level over.
  StartCountdown(currentTime);
  Show(continuePanel, false);
  Show(player, true);
  isGameOver = false;
  GetEngine().Time().timeScale = 1;
}

void GameManager::LevelComplete() {
  PlaySound(winningSound);
  isPaused = true;
  Show(player, false);
  auto& store = GetEngine().Store();

  // The stored values are read at the moment of the call, in this order.
  auto sendEvent = [&] {
    // The callback is optional; without one nothing is reported.
    if (!reportMaxLevelReached) return;
    MaxLevelReport r;
    // The level just completed, since the callers report before they store the next one.
    r.level = MaxLevelReached;
    r.coins = store.GetInt(keys::kCoins, 0);
    r.timePower = store.GetInt(keys::kPlayerMovementSpeedUpgradeLevel, 0);
    r.trianglePower = store.GetInt(keys::kTriangleShootingPowerUpgradeLevel, 0);
    r.squareUnlocked = store.GetInt(keys::kUnlockSquareShapeUnlocked, 0);
    r.squarePower = store.GetInt(keys::kSquareShieldPowerUpgradeLevel, 0);
    r.circleUnlocked = store.GetInt(keys::kUnlockCircleShapeUnlocked, 0);
    r.circlePower = store.GetInt(keys::kCircleImitationPowerUpgradeLevel, 0);
    reportMaxLevelReached(r);
  };

  // The last level shows the finish panel and returns early, without a winning panel or coin
  // tally. The stored level becomes one past the last, which OnCreate maps back to a level that
  // has a tuning.
  if (CurrentLevel == kLevelCount) {
    Show(finishPanel, true);
    isWinning = true;
    GetScene().StartSequence(Celebrate(), Object());
    sendEvent();
    store.SetInt(keys::kMaxLevelReached, kLevelCount + 1);
    store.SetInt(keys::kSelectedLevel, kLevelCount + 1);
    return;
  }
  // Winning the highest level reached unlocks the next one. Winning an earlier level only moves
  // the selection on, so replays neither report nor raise the maximum.
  if (CurrentLevel == MaxLevelReached) {
    sendEvent();
    store.SetInt(keys::kMaxLevelReached, MaxLevelReached + 1);
    store.SetInt(keys::kSelectedLevel, CurrentLevel + 1);
  } else if (CurrentLevel < MaxLevelReached) {
    store.SetInt(keys::kSelectedLevel, CurrentLevel + 1);
  }
  Show(winningPanel, true);
  isWinning = true;
  if (effects::EventEffects* fx = effects::EventEffects::Instance.Get()) {
    fx->Confetti(40);
    if (winningStar) {
      fx->Ring(fx->CanvasPositionOf(*winningStar), {1.0f, 0.84f, 0.35f, 0.9f}, 120, 520, 0.7f);
    }
  }
  SetText(levelCompleteText, Translate(phrases::kLevel) + std::to_string(CurrentLevel) +
                                 Translate(phrases::kCompleted));
  GetScene().StartSequence(DisplayCoinsUI({currentWinningCoinsText, bonusWinningCoinsText,
                                           totalWinningCoinsText, winningButtons}),
                           Object());
}

// Counts up the balance, the bonus and their sum one after another, for a win and a loss alike.
platform::Sequence GameManager::DisplayCoinsUI(Tally tally) {
  const int current = coins;
  // levelTimer is used because currentTime is already 0 after a win.
  const int bonus = TimeBonus(levelTimer);
  const int total = progress::AddCoins(current, bonus);
  co_await platform::WaitSeconds(1);
  co_await DisplayNumber(current, tally.current);
  co_await platform::WaitSeconds(1);
  co_await DisplayNumber(bonus, tally.bonus);
  co_await platform::WaitSeconds(1);
  // The total is stored before the buttons appear, so leaving through them cannot lose the bonus.
  // They show before the last count, which the player need not wait for.
  GetEngine().Store().SetInt(keys::kCoins, total);
  coins = total;
  SetText(coinsText, std::to_string(total));
  Show(tally.buttons, true);
  co_await DisplayNumber(total, tally.total);
}

// Counts up from 0 in about a second or less. The step is rounded up, so small numbers still move:
// at 0.02 s per frame, 120 rises by 3 a frame and 12 by 1. A target of 0 is written at once.
platform::Sequence GameManager::DisplayNumber(int targetNumber, platform::Label* textElement) {
  int shown = 0;
  const float rate = static_cast<float>(targetNumber);
  PlaySound(countCoins);
  while (true) {
    if (shown >= targetNumber) {
      // The last step may overshoot, so the exact number is written here.
      SetText(textElement, std::to_string(targetNumber));
      co_return;
    }
    shown += static_cast<int>(std::ceil(rate * GetEngine().Time().deltaTime));
    SetText(textElement, std::to_string(shown));
    co_await platform::NextFrame{};
  }
}

// The last level is done: three waves of confetti and the trophy ringing out each time.
platform::Sequence GameManager::Celebrate() {
  for (int wave = 0; wave < 3; ++wave) {
    // Looked up anew for each wave, because the effects object may be gone after the wait.
    if (effects::EventEffects* fx = effects::EventEffects::Instance.Get()) {
      fx->Confetti(40);
      if (finishTrophy) {
        const platform::Vec2 at = fx->CanvasPositionOf(*finishTrophy);
        fx->Ring(at, {1.0f, 0.84f, 0.35f, 0.9f}, 200, 900, 0.8f);
        fx->Sparks(at, {1.0f, 0.84f, 0.35f, 1}, 20, 900);
        fx->Pulse(*finishTrophy, 0.18f);
      }
    }
    co_await platform::WaitSeconds(0.9f);
  }
}

// ---- Leaving a level ------------------------------------------------------------------------

void GameManager::NextLevelButton() {
  PlaySound(clickSound);
  isPaused = false;
  GetEngine().Time().timeScale = 1;
  GetEngine().LoadScene(GetEngine().ActiveSceneName());
}

// A loss does not change the selected level, so the reloaded scene plays the same one again.
void GameManager::RetryLevel() {
  PlaySound(clickSound);
  GetEngine().LoadScene(kLevelsScene);
}

void GameManager::GoToMenu() {
  PlaySound(clickSound);
  GetEngine().LoadScene(kMenuScene);
}

void GameManager::GoToMarketButton() {
  PlaySound(clickSound);
  auto& store = GetEngine().Store();
  // MaxLevelReached still holds the value read at creation, so after a win this writes the same
  // number that LevelComplete stored.
  if (CurrentLevel == MaxLevelReached) store.SetInt(keys::kMaxLevelReached, CurrentLevel + 1);
  // Tells the menu scene through the store which page to open.
  store.SetInt(keys::kMenuMethod, keys::kMenuMarket);
  GetEngine().LoadScene(kMenuScene);
}

void GameManager::GoToLevelsButton() {
  PlaySound(clickSound);
  auto& store = GetEngine().Store();
  if (CurrentLevel == MaxLevelReached) store.SetInt(keys::kMaxLevelReached, CurrentLevel + 1);
  store.SetInt(keys::kMenuMethod, keys::kMenuLevels);
  GetEngine().LoadScene(kMenuScene);
}

// This and the next method serve the game over panel: they leave the highest level alone, since a
// lost level unlocks nothing.
void GameManager::GOverGoToMarketButton() {
  PlaySound(clickSound);
  GetEngine().Store().SetInt(keys::kMenuMethod, keys::kMenuMarket);
  GetEngine().LoadScene(kMenuScene);
}

void GameManager::GOverGoToLevelsButton() {
  PlaySound(clickSound);
  GetEngine().Store().SetInt(keys::kMenuMethod, keys::kMenuLevels);
  GetEngine().LoadScene(kMenuScene);
}

// ---- Helpers --------------------------------------------------------------------------------

void GameManager::PlaySound(const std::string& clip) {
  if (audioSource && !clip.empty()) audioSource->PlayOneShot(clip);
}

const std::string& GameManager::Translate(const char* phrase) const {
  return GetEngine().Loc().Translate(phrase);
}

void GameManager::Describe(platform::FieldWriter& out) const {
  out.Field("CurrentLevel", CurrentLevel);
  out.Field("MaxLevelReached", MaxLevelReached);
  out.Field("coins", coins);
  out.Field("shapeCount", shapeCount);
  out.Field("levelTimer", levelTimer);
  out.Field("currentTime", currentTime);
  out.Field("isTimerRunning", isTimerRunning);
  out.Field("isBlinking", isBlinking);
  out.Field("escPressed", escPressed);
  out.Field("isPaused", isPaused);
  out.Field("startGame", startGame);
  out.Field("isGameOver", isGameOver);
  out.Field("isWinning", isWinning);
  out.Field("isContinuePanelActive", isContinuePanelActive);
  out.Field("isContinuePanelActiveShapes", isContinuePanelActiveShapes);
  out.Field("showTutorial_1", showTutorial_1);
  out.Field("showTutorial_2", showTutorial_2);
  out.Field("showTutorial_3", showTutorial_3);
  // The pointer is null until OnSceneStart has chosen a tuning.
  if (currentLevelPreset) {
    out.Field("spawnFrequency", currentLevelPreset->spawnFrequency);
    out.Field("spawnSpeed", currentLevelPreset->spawnSpeed);
    out.Field("time", currentLevelPreset->time);
  }
}

}  // namespace level
