#pragma once
// The two developer actions on the saved progress, for the market and the command line.
#include <string_view>

#include "platform/settings_store.h"

namespace progress {

// Deletes every stored key: the next scene to start sees a fresh game. No save follows.
void DeleteSavedProgress(platform::SettingsStore& store);
// Opens the first eleven levels ("MaxLevelReached" := 11, also when it was higher). No save.
void MoreLevels(platform::SettingsStore& store);

inline constexpr int kMoreLevelsMaxLevel = 11;

// The command line's names for the two actions.
inline constexpr const char* kResetProgressOption = "--reset-progress";
inline constexpr const char* kOpenLevelsOption = "--open-levels";

// Runs the action a command-line option names and saves, since a developer who asks for it from
// the command line expects it to last. False (and nothing done) for any other option.
bool ApplyDeveloperOption(std::string_view option, platform::SettingsStore& store);

}  // namespace progress
