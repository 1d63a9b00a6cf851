#pragma once
// The level controller: runs one level of the "Levels" scene from its start to its end.
#include <functional>
#include <string>
#include <vector>

#include "level/level_preset.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace level {

// What a newly reached level tells the analytics: the level and the stored progress, read at the
// moment the level is won.
struct MaxLevelReport {
  int level = 0, coins = 0, timePower = 0, trianglePower = 0, squareUnlocked = 0, squarePower = 0,
      circleUnlocked = 0, circlePower = 0;
};

class GameManager : public platform::ComponentOf<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";

  // Class-wide state; outlives the scene.
  static platform::Weak<GameManager> Instance;
  static int CurrentLevel;
  static int MaxLevelReached;

  // Set in the scene.
  std::vector<LevelPreset> levelPresets;
  platform::GameObject* player = nullptr;
  platform::GameObject* pausePanel = nullptr;
  platform::GameObject* gameOverPanel = nullptr;
  platform::GameObject* overButtons = nullptr;
  platform::GameObject* winningPanel = nullptr;
  platform::GameObject* winningButtons = nullptr;
  platform::GameObject* continuePanel = nullptr;
  platform::GameObject* finishPanel = nullptr;
  platform::GameObject* advicePanel = nullptr;
  platform::GameObject* showTutorialPanel_1 = nullptr;
  platform::GameObject* showTutorialPanel_2 = nullptr;
  platform::GameObject* showTutorialPanel_3 = nullptr;
  platform::Label* adviceText = nullptr;
  platform::Label* coinsText = nullptr;
  platform::Label* timerText = nullptr;
  platform::Label* countdownText = nullptr;
  platform::Label* countdownCurrentLevelText = nullptr;
  platform::Label* levelFailedText = nullptr;
  platform::Label* levelCompleteText = nullptr;
  platform::Label* currentCoinsText = nullptr;
  platform::Label* bonusCoinsText = nullptr;
  platform::Label* totalCoinsText = nullptr;
  platform::Label* currentWinningCoinsText = nullptr;
  platform::Label* bonusWinningCoinsText = nullptr;
  platform::Label* totalWinningCoinsText = nullptr;
  platform::Image* gameBorder = nullptr;
  platform::Color32 yellowColor{255, 206, 64, 255};
  platform::Color32 greenColor{84, 214, 120, 255};
  platform::Color32 blueColor{72, 160, 255, 255};
  std::string clickSound, countdownSound, winningSound, gameOverSound, countCoins;
  platform::AudioSource* cameraAudioSource = nullptr;
  // How the level answers on screen (set in the scene): the tick of the last seconds, the coin
  // counter's icon that swells with each coin, the winning star and the finish's trophy.
  std::string tickSound;
  platform::GameObject* coinIcon = nullptr;
  platform::GameObject* winningStar = nullptr;
  platform::GameObject* finishTrophy = nullptr;
  // Installed by the scene: sends the report of a newly reached level to the analytics.
  std::function<void(const MaxLevelReport&)> reportMaxLevelReached;

  // Tuning.
  float warningTime = 11;
  platform::Color32 redColor{255, 0, 0, 255};
  int countdownTime = 3;
  float continueTime = 15;
  int frameRate = 60;
  float musicVolume = 0.2f;
  float effectsVolume = 1;

  // Run-time state.
  platform::AudioSource* audioSource = nullptr;
  LevelPreset* currentLevelPreset = nullptr;
  int coins = 0;
  int shapeCount = 0;
  float levelTimer = 0;
  float currentTime = 0;
  bool isTimerRunning = false;
  bool isBlinking = false;
  int showTutorial_1 = 0, showTutorial_2 = 0, showTutorial_3 = 0;
  bool escPressed = false, isPaused = false, startGame = false, isGameOver = false,
       isWinning = false, isContinuePanelActive = false, isContinuePanelActiveShapes = false;

  // Hooks.
  void OnCreate() override;
  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  // Level controller.
  float LevelPresets();
  void StartCountdown(float elapsedTime);
  void StartTimer(float elapsedTime);
  void StopTimer();
  void PauseOn();
  void IncrementShapeCount();
  void IncrementCoins(int amount);

  // Level end.
  void GameOver();
  void ProceedToGameOver();
  void ContinueGame();
  void LevelComplete();

  // 3 coins for every whole 10 seconds of `levelTimer`.
  static int TimeBonus(float levelTimer);
  // The text the countdown shows last.
  static constexpr const char* kGo = "GO!";

  // Leaving a level.
  void NextLevelButton();
  void RetryLevel();
  void GoToMenu();
  void GoToMarketButton();
  void GoToLevelsButton();
  void GOverGoToMarketButton();
  void GOverGoToLevelsButton();

  // The click every button of the level plays (the tutorial pages' buttons too).
  void PlayClick() { PlaySound(clickSound); }

 private:
  platform::Sequence Countdown(float elapsedTime);
  platform::Sequence BlinkTimerText();
  // The tally of an end panel: the level's coins, the time bonus, then the end buttons and the
  // total, which is stored.
  struct Tally {
    platform::Label* current;
    platform::Label* bonus;
    platform::Label* total;
    platform::GameObject* buttons;
  };
  platform::Sequence DisplayCoinsUI(Tally tally);
  platform::Sequence DisplayNumber(int targetNumber, platform::Label* textElement);
  platform::Sequence Celebrate();
  void CoinsAnswer(int amount);
  void TickLastSeconds();
  int lastTick_ = 0;  // the whole second last ticked
  void UpdateTimerText();
  void LoadCoinCount();
  void PauseOnFocusLost();
  // A countdown (the first, or the one after a continue) is running.
  bool countdownRunning_ = false;
  // Focus was lost during a countdown: time stands and the pause panel is up, while `isPaused`
  // keeps holding the piece until "GO!".
  bool pausedInCountdown_ = false;
  void PlaySound(const std::string& clip);
  const std::string& Translate(const char* phrase) const;
};

}  // namespace level
