/*
 * Maps two command-line options to edits of the settings store; the direct calls leave saving to
 * their caller, while the option path saves once after either edit.
 */
#include "progress/developer_actions.h"

#include "progress/keys.h"

namespace progress {

void DeleteSavedProgress(platform::SettingsStore& store) {
  store.DeleteAll();
}

void MoreLevels(platform::SettingsStore& store) {
  store.SetInt(keys::kMaxLevelReached, kMoreLevelsMaxLevel);
}

bool ApplyDeveloperOption(std::string_view option, platform::SettingsStore& store) {
  if (option == kResetProgressOption) {
    DeleteSavedProgress(store);
  } else if (option == kOpenLevelsOption) {
    MoreLevels(store);
  } else {
    return false;
  }
  store.Save();
  return true;
}

}  // namespace progress
