#pragma once
// The two developer actions on the saved progress, for the market and the command line.
#include "platform/settings_store.h"

namespace progress {

// Deletes every stored key: the next scene to start sees a fresh game. No save follows.
void DeleteSavedProgress(platform::SettingsStore& store);
// Opens the first eleven levels ("MaxLevelReached" := 11, also when it was higher). No save.
void MoreLevels(platform::SettingsStore& store);

inline constexpr int kMoreLevelsMaxLevel = 11;

}  // namespace progress
