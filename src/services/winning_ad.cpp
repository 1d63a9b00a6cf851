/*
 * Pays the shared coin reward through GrantCoins once the base class grants it.
 */
#include "services/winning_ad.h"

namespace services {

void WinningAd::GrantReward() {
  GrantCoins(*this, kAdRewardCoins);
}

}  // namespace services
