/*
 * Recomputes the page's texts and its trophy from the store on every frame, so they follow a
 * change without being told.
 */
#include "menus/progress_summary.h"

#include <algorithm>
#include <string>

#include "progress/keys.h"

namespace menus {

namespace pk = progress::keys;

void ProgressSummary::Refresh() {
  const auto& store = GetEngine().Store();
  const int maxLevel = store.GetInt(pk::kMaxLevelReached, pk::kMaxLevelReachedDefault);
  // The highest open level is itself not done yet: a stored 1 gives 0 / 15, and 16 gives 15 / 15.
  const int done = std::clamp(maxLevel - 1, 0, kLastLevel);
  const bool finished = maxLevel > kLastLevel;
  // Held to 0..5 so that a damaged store cannot push the sum past 4 * 5 + 2 = 22.
  auto level = [&](const char* key) { return std::clamp(store.GetInt(key, 0), 0, 5); };
  const int upgrades =
      level(pk::kPlayerMovementSpeedUpgradeLevel) + level(pk::kTriangleShootingPowerUpgradeLevel) +
      level(pk::kSquareShieldPowerUpgradeLevel) + level(pk::kCircleImitationPowerUpgradeLevel) +
      (store.GetInt(pk::kUnlockSquareShapeUnlocked, 0) == 1 ? 1 : 0) +
      (store.GetInt(pk::kUnlockCircleShapeUnlocked, 0) == 1 ? 1 : 0);
  if (levelsDoneText) {
    levelsDoneText->text = std::to_string(done) + " / " + std::to_string(kLastLevel);
  }
  if (coinsText) coinsText->text = std::to_string(store.GetInt(pk::kCoins, 0));
  if (upgradesText) {
    upgradesText->text = std::to_string(upgrades) + " / " + std::to_string(kUpgradeSteps);
  }
  // Switched only on a change, since this runs each frame; the trophy and its goal are always set
  // to opposite states.
  if (trophy && trophy->ActiveSelf() != finished) trophy->SetActive(finished);
  if (trophyGoal && trophyGoal->ActiveSelf() == finished) trophyGoal->SetActive(!finished);
}

}  // namespace menus
