/*
 * Connects the level scene to the analytics service. Scene start begins an initialisation whose
 * callback arrives later and, on success, leads to GiveConsent, which starts data collection. Each
 * method looks the service up afresh and sends nothing when there is none, so the game plays on
 * without analytics.
 */
#include "services/analytics_manager.h"

#include "platform/engine.h"

namespace services {

platform::Analytics* AnalyticsManager::Service() const {
  return GetEngine().Service<platform::Analytics>();
}

void AnalyticsManager::OnSceneStart() {
  platform::Analytics* service = Service();
  if (!service) {
    GetEngine().GetLog().Warning("Analytics: no analytics service; playing without analytics");
    return;
  }
  // The outcome arrives on a later frame; by then this scene may be gone.
  platform::Weak<AnalyticsManager> self(this);
  // The callback keeps the engine pointer itself, because it must be able to log a failure after
  // this component is gone.
  platform::Engine* engine = &GetEngine();
  service->Initialize([self, engine](bool ok, const std::string& error) {
    if (!ok) {
      engine->GetLog().Error("Analytics: initialisation failed: " + error);
      return;
    }
    // Consent is given only while this component still exists; if the scene was left before the
    // answer came, collection is not started from here.
    if (AnalyticsManager* m = self.Get()) m->GiveConsent();
  });
}

void AnalyticsManager::GiveConsent() {
  if (platform::Analytics* service = Service()) service->StartDataCollection();
}

void AnalyticsManager::RecordCustomMaxLevelReached(int level, int coins, int timePower,
                                                   int trianglePower, int squareUnlocked,
                                                   int squarePower, int circleUnlocked,
                                                   int circlePower) {
  platform::Analytics* service = Service();
  if (!service) return;
  // Each key is paired with its argument by position, and all of them are ints, so a swapped pair
  // would compile and send wrong figures.
  const platform::AnalyticsValues values = {
      {kLevel, level},
      {kCoins, coins},
      {kTimePower, timePower},
      {kTrianglePower, trianglePower},
      {kSquareUnlocked, squareUnlocked},
      {kSquarePower, squarePower},
      {kCircleUnlocked, circleUnlocked},
      {kCirclePower, circlePower},
  };
  service->RecordEvent(kMaxLevelReachedEvent, values);
}

void AnalyticsManager::RecordMinimalAdImpressionEvent(const std::string& id) {
  platform::Analytics* service = Service();
  if (!service) return;
  platform::AdImpression record;
  // The status is fixed at Completed, and the one id serves as both the placement's identifier and
  // its name.
  record.completionStatus = platform::AdCompletionStatus::Completed;
  record.adProvider = platform::kAdProviderPlatformAds;
  record.placementId = id;
  record.placementName = id;
  service->RecordImpression(record);
}

}  // namespace services
