#pragma once
// The reminder driver: at every start of its scene, clears the game's displayed notifications and
// schedules one reminder four hours ahead. The watch, in every scene, cancels the reminders when
// the player switches them off and lets the platform show one that comes due during play.
#include "platform/object.h"
#include "services/android_notifications_controller.h"
#include "services/ios_notifications_controller.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace services {

class NativeNotificationsController : public platform::ComponentOf<NativeNotificationsController> {
 public:
  static constexpr const char* kTypeName = "NativeNotificationsController";

  // Set in the scene.
  AndroidNotificationsController* androidNotificationsController = nullptr;
  IosNotificationsController* iosNotificationsController = nullptr;

  void OnSceneStart() override;
};

class ReminderWatch : public platform::ComponentOf<ReminderWatch> {
 public:
  static constexpr const char* kTypeName = "ReminderWatch";
  void OnFrame() override;
};

// The player's "Reminders" switch as stored.
bool RemindersOn(platform::Engine& engine);
// Places the watch in a scene.
void AddReminderWatch(platform::Scene& scene);

}  // namespace services
