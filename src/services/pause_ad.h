#pragma once
// A coin reward placement: watched to the end, the advert pays 100 coins at once.
#include "services/rewarded_placement.h"
#include "services/service_names.h"

namespace services {

class PauseAd : public PlacementOf<PauseAd> {
 public:
  static constexpr const char* kTypeName = "PauseAd";
  PauseAd() : PlacementOf(kPauseAdUnit) {}

 protected:
  // Every show-completed report asks for a new advert first, whatever it says.
  bool LoadsAgainAfterShowing() const override { return true; }
  void GrantReward() override;
};

}  // namespace services
