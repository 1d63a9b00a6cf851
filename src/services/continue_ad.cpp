/*
 * Turns a watched advert into a continued level through the level controller, or logs an error
 * when there is no controller.
 */
#include "services/continue_ad.h"

#include "level/game_manager.h"
#include "platform/engine.h"

namespace services {

void ContinueAd::GrantReward() {
  if (auto* gm = level::GameManager::Instance.Get()) {
    gm->ContinueGame();
  } else {
    GetEngine().GetLog().Error("ContinueAd: no level controller to continue");
  }
}

}  // namespace services
