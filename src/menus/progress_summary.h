#pragma once
// The stars page of the level selection: the player's progress so far, and a trophy once the
// last level is done.
#include "level/level_tunings.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace menus {

class ProgressSummary : public platform::ComponentOf<ProgressSummary> {
 public:
  static constexpr const char* kTypeName = "ProgressSummary";
  static constexpr int kLastLevel = level::kLevelCount;
  // Five steps for each of the four levelled upgrades, plus the two shape unlocks.
  static constexpr int kUpgradeSteps = 22;

  // Set in the scene.
  platform::Label* levelsDoneText = nullptr;
  platform::Label* coinsText = nullptr;
  platform::Label* upgradesText = nullptr;
  platform::GameObject* trophy = nullptr;      // shown once the last level is done
  platform::GameObject* trophyGoal = nullptr;  // shown until then

  void OnCreate() override { Refresh(); }
  void OnFrame() override { Refresh(); }
  void Refresh();
};

}  // namespace menus
