#pragma once
// A coin reward placement: watched to the end, the advert pays 100 coins at once.
#include "services/rewarded_placement.h"
#include "services/service_names.h"

namespace services {

class GameOverAd : public PlacementOf<GameOverAd> {
 public:
  static constexpr const char* kTypeName = "GameOverAd";
  GameOverAd() : PlacementOf(kGameOverAdUnit) {}

 protected:
  void GrantReward() override;
};

}  // namespace services
