#pragma once
// Every key of the settings store that the game keeps its progress under. Both scenes use the
// same keys, and the store is the only channel between them.
namespace progress::keys {

// Integers.
inline constexpr const char* kCoins = "Coins";                      // default 0
inline constexpr const char* kMaxLevelReached = "MaxLevelReached";  // default 1, 1..16
inline constexpr const char* kSelectedLevel = "SelectedLevel";      // default 1
inline constexpr const char* kMenuMethod = "MenuMethod";  // default 0: 0 main, 1 market, 2 levels
inline constexpr const char* kFirstTimePlaying = "FirstTimePlaying";  // default 0
inline constexpr const char* kShowTutorial1 = "showTutorial_1";       // default 0
inline constexpr const char* kShowTutorial2 = "showTutorial_2";       // default 0
inline constexpr const char* kShowTutorial3 = "showTutorial_3";       // default 0
inline constexpr const char* kPlayerMovementSpeedUpgradeLevel =
    "PlayerMovementSpeedUpgradeLevel";  // default 0, 0..5
inline constexpr const char* kTriangleShootingPowerUpgradeLevel =
    "TriangleShootingPowerUpgradeLevel";  // default 0, 0..5
inline constexpr const char* kUnlockSquareShapeUnlocked =
    "UnlockSquareShapeUnlocked";  // default 0, 0 or 1
inline constexpr const char* kSquareShieldPowerUpgradeLevel =
    "SquareShieldPowerUpgradeLevel";  // default 0, 0..5
inline constexpr const char* kUnlockCircleShapeUnlocked =
    "UnlockCircleShapeUnlocked";  // default 0, 0 or 1
inline constexpr const char* kCircleImitationPowerUpgradeLevel =
    "CircleImitationPowerUpgradeLevel";  // default 0, 0..5
// Options switches, 0 off or 1 on.
inline constexpr const char* kReduceMotion = "ReduceMotion";  // default 0
inline constexpr const char* kVibration = "Vibration";        // default 1
inline constexpr const char* kReminders = "Reminders";        // default 1

// Floats.
inline constexpr const char* kMusicVolume = "MusicVolume";      // default 0.2
inline constexpr const char* kEffectsVolume = "EffectsVolume";  // default 1.0

// The coin balance never goes past this (additions stop there).
inline constexpr int kMaxCoins = 999999999;

// Defaults, where they are not 0.
inline constexpr int kMaxLevelReachedDefault = 1;
inline constexpr int kSelectedLevelDefault = 1;
inline constexpr float kMusicVolumeDefault = 0.2f;
inline constexpr float kEffectsVolumeDefault = 1.0f;
inline constexpr int kReduceMotionDefault = 0;
inline constexpr int kVibrationDefault = 1;
inline constexpr int kRemindersDefault = 1;

// "MenuMethod" values.
inline constexpr int kMenuMain = 0;
inline constexpr int kMenuMarket = 1;
inline constexpr int kMenuLevels = 2;

}  // namespace progress::keys
