#include "progress/developer_actions.h"

#include "progress/keys.h"

namespace progress {

void DeleteSavedProgress(platform::SettingsStore& store) {
  store.DeleteAll();
}

void MoreLevels(platform::SettingsStore& store) {
  store.SetInt(keys::kMaxLevelReached, kMoreLevelsMaxLevel);
}

}  // namespace progress
