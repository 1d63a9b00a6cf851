#pragma once
// The reminder driver: at every start of its scene, clears the game's displayed notifications and
// schedules one reminder four hours ahead.
#include "platform/object.h"
#include "services/android_notifications_controller.h"
#include "services/ios_notifications_controller.h"

namespace services {

class NativeNotificationsController : public platform::ComponentOf<NativeNotificationsController> {
 public:
  static constexpr const char* kTypeName = "NativeNotificationsController";

  // Set in the scene.
  AndroidNotificationsController* androidNotificationsController = nullptr;
  IosNotificationsController* iosNotificationsController = nullptr;

  void OnSceneStart() override;
};

}  // namespace services
