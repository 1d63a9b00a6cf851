/*
 * Turns the stored selection and speed upgrade into the level that is played, its length and its
 * texts, without writing to the store. StartTime chains the steps: the selection is clamped to a
 * level with a tuning, that tuning's time is looked up, and the upgrade's cut comes off.
 */
#include "level/level_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/phrases.h"
#include "platform/localisation.h"
#include "platform/settings_store.h"
#include "progress/keys.h"

namespace level {

namespace keys = progress::keys;

int StoredSelectedLevel(const platform::SettingsStore& store) {
  return store.GetInt(keys::kSelectedLevel, keys::kSelectedLevelDefault);
}

int PlayedLevel(const platform::SettingsStore& store, int levels) {
  // The inner max keeps the upper bound at 1 or more, because clamp is undefined when its bounds
  // cross.
  return std::clamp(StoredSelectedLevel(store), 1, std::max(1, levels));
}

float CutLevelTime(float tunedTime, const platform::SettingsStore& store) {
  const int upgrade = store.GetInt(keys::kPlayerMovementSpeedUpgradeLevel, 0);
  // An upgrade outside 1..5 counts as none and is not clamped, so 6 cuts nothing, while 2 turns 30
  // s into 24.
  if (upgrade < 1 || upgrade > 5) return tunedTime;
  return tunedTime - kSecondsPerSpeedUpgrade * static_cast<float>(upgrade);
}

float StartTime(const std::vector<LevelPreset>& presets, const platform::SettingsStore& store) {
  if (presets.empty()) return 0;
  const int played = PlayedLevel(store, static_cast<int>(presets.size()));
  return CutLevelTime(presets[static_cast<size_t>(played - 1)].time, store);
}

std::string TimerText(float seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60));
  const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
  return text;
}

std::string FailedTitle(const platform::Localisation& loc, int level) {
  return loc.Translate(phrases::kLevel) + std::to_string(level) + loc.Translate(phrases::kFailed);
}

}  // namespace level
