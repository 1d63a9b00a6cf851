#pragma once
// Starts the analytics service with the level scene, gives consent to data collection, and sends
// the game's events.
#include <string>

#include "platform/analytics.h"
#include "platform/object.h"

namespace services {

class AnalyticsManager : public platform::ComponentOf<AnalyticsManager> {
 public:
  static constexpr const char* kTypeName = "AnalyticsManager";
  // The custom event sent when a new level is opened, and its values in order.
  static constexpr const char* kMaxLevelReachedEvent = "MaxLevelReached";
  static constexpr const char* kLevel = "level";
  static constexpr const char* kCoins = "coins";
  static constexpr const char* kTimePower = "timePower";
  static constexpr const char* kTrianglePower = "trianglePower";
  static constexpr const char* kSquareUnlocked = "squareUnlocked";
  static constexpr const char* kSquarePower = "squarePower";
  static constexpr const char* kCircleUnlocked = "circleUnlocked";
  static constexpr const char* kCirclePower = "circlePower";

  // The start-up: initialise without holding up the frame; on success, GiveConsent.
  void OnSceneStart() override;

  void GiveConsent();
  void RecordCustomMaxLevelReached(int level, int coins, int timePower, int trianglePower,
                                   int squareUnlocked, int squarePower, int circleUnlocked,
                                   int circlePower);
  void RecordMinimalAdImpressionEvent(const std::string& id);

 private:
  platform::Analytics* Service() const;
};

}  // namespace services
