#pragma once
// The level rules that more than one place applies: which level is played, how long it lasts,
// and how its timer and its failure read. One home each, so that the scene that shows a value
// before the level starts and the controller that runs the level cannot disagree.
#include <string>
#include <vector>

#include "level/level_preset.h"
#include "level/level_tunings.h"

namespace platform {
class Localisation;
class SettingsStore;
}  // namespace platform

namespace level {

// What "SelectedLevel" holds (1 when nothing is stored).
int StoredSelectedLevel(const platform::SettingsStore& store);
// The level played for the stored selection: the nearest of 1..levels (a stored 16 after the
// last level, or a damaged store, plays the nearest level that has a tuning).
int PlayedLevel(const platform::SettingsStore& store, int levels = kLevelCount);

// Every movement-speed upgrade (levels 1..5) takes 3 s off a level's tuned time.
inline constexpr float kSecondsPerSpeedUpgrade = 3;
float CutLevelTime(float tunedTime, const platform::SettingsStore& store);
// The time the played level starts with: its tuning less the cut (0 without tunings).
float StartTime(const std::vector<LevelPreset>& presets, const platform::SettingsStore& store);

// "mm:ss", each field at least two digits.
std::string TimerText(float seconds);

// The title of a failed level: "Level 3 failed" in the current language.
std::string FailedTitle(const platform::Localisation& loc, int level);

}  // namespace level
