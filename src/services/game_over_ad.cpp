/*
 * Pays the shared coin reward through GrantCoins once the base class grants it.
 */
#include "services/game_over_ad.h"

namespace services {

void GameOverAd::GrantReward() {
  GrantCoins(*this, kAdRewardCoins);
}

}  // namespace services
