#pragma once
// Initialises the advertising service and asks the four placements to load their adverts.
#include <string>

#include "platform/ads.h"
#include "platform/object.h"
#include "services/continue_ad.h"
#include "services/game_over_ad.h"
#include "services/pause_ad.h"
#include "services/winning_ad.h"

namespace services {

class AdsInitializer : public platform::ComponentOf<AdsInitializer>,
                       public platform::AdsInitializationListener {
 public:
  static constexpr const char* kTypeName = "AdsInitializer";

  // Set in the scene: the game's identifier at the advertising service, and whether to ask it
  // for test adverts.
  std::string _androidGameId;
  bool _testMode = false;
  // The identifier in use; a copy of _androidGameId on every InitializeAds.
  std::string _gameId;
  GameOverAd* gameOverAdsButton = nullptr;
  ContinueAd* continueAdsButton = nullptr;
  WinningAd* winningAdsButton = nullptr;
  PauseAd* pauseAdsButton = nullptr;

  void OnCreate() override;
  void OnSceneStart() override;
  void Describe(platform::FieldWriter& out) const override;

  void InitializeAds();
  void OnInitializationComplete() override;
  void OnInitializationFailed(platform::AdsInitializationError error,
                              const std::string& message) override;

 private:
  void LoadAll();
};

}  // namespace services
