/*
 * Starts the advertising service and has the four placements request their adverts. Creation and
 * scene start both go through InitializeAds, which skips a service that is already initialised.
 * Loads are requested at creation and again when the service reports success, while a failure is
 * just logged.
 */
#include "services/ads_initializer.h"

#include "platform/engine.h"
#include "services/service_names.h"

namespace services {

void AdsInitializer::OnCreate() {
  InitializeAds();
  // Asked at once, without waiting for the initialisation to finish.
  LoadAll();
}

void AdsInitializer::OnSceneStart() {
  InitializeAds();
}

// The identifier is copied before the service is looked up, so Describe shows it even when there
// is no service.
void AdsInitializer::InitializeAds() {
  _gameId = _androidGameId;
  auto* ads = GetEngine().Service<platform::Advertising>();
  if (!ads) {
    GetEngine().GetLog().Error(std::string(kInitErrorPrefix) + "no advertising service");
    return;
  }
  if (!ads->IsInitialized() && ads->IsSupported()) {
    ads->Initialize(_gameId, _testMode,
                    platform::ListenerRef<platform::AdsInitializationListener>(this, Token()));
  }
}

// Dereferences all four placements unchecked, so the scene must set them before OnCreate runs.
void AdsInitializer::LoadAll() {
  gameOverAdsButton->LoadAd();
  winningAdsButton->LoadAd();
  pauseAdsButton->LoadAd();
  continueAdsButton->LoadAd();
}

void AdsInitializer::OnInitializationComplete() {
  LoadAll();
}

void AdsInitializer::OnInitializationFailed(platform::AdsInitializationError error,
                                            const std::string& message) {
  GetEngine().GetLog().Warning(std::string(kInitErrorPrefix) + platform::ErrorName(error) + " - " +
                               message);
}

void AdsInitializer::Describe(platform::FieldWriter& out) const {
  out.Field("_androidGameId", _androidGameId);
  out.Field("_testMode", _testMode);
  out.Field("_gameId", _gameId);
}

}  // namespace services
