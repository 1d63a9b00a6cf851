/*
 * Pays the shared coin reward through GrantCoins once the base class grants it.
 */
#include "services/pause_ad.h"

namespace services {

void PauseAd::GrantReward() {
  GrantCoins(*this, kAdRewardCoins);
}

}  // namespace services
