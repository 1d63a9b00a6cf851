#pragma once
// A coin reward placement: watched to the end, the advert pays 100 coins at once.
#include "services/rewarded_placement.h"
#include "services/service_names.h"

namespace services {

class WinningAd : public PlacementOf<WinningAd> {
 public:
  static constexpr const char* kTypeName = "WinningAd";
  WinningAd() : PlacementOf(kWinningAdUnit) {}

 protected:
  void GrantReward() override;
};

}  // namespace services
