#pragma once
// The continue offer's advert: watched to the end, the failed level continues.
#include "services/rewarded_placement.h"
#include "services/service_names.h"

namespace services {

class ContinueAd : public PlacementOf<ContinueAd> {
 public:
  static constexpr const char* kTypeName = "ContinueAd";
  ContinueAd() : PlacementOf(kContinueAdUnit) {}

 protected:
  void GrantReward() override;
};

}  // namespace services
