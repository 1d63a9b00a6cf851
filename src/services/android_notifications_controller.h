#pragma once
// Wraps the local notifications layer and the runtime permission for the reminder.
#include <string>

#include "platform/notifications.h"
#include "platform/object.h"

namespace services {

class AndroidNotificationsController
    : public platform::ComponentOf<AndroidNotificationsController> {
 public:
  static constexpr const char* kTypeName = "AndroidNotificationsController";

  // The channel the reminder goes on.
  static platform::NotificationChannel ReminderChannel();

  // Asks for the permission when it is not granted; the answer is not awaited.
  void RequestAuthorization();
  void RegisterNotificationChannel();
  // Schedules one notification `fireTimeInHours` hours from the device's local clock.
  void SendNotification(const std::string& title, const std::string& text, int fireTimeInHours);
};

}  // namespace services
