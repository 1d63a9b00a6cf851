/*
 * Prepares and schedules the reminder through the platform's permission, notification and clock
 * services. The driver asks for the permission, registers the channel and then sends, and sending
 * refers to the channel by the id that registration gave it. Each step looks up its own services
 * and logs an error when one is missing.
 */
#include "services/android_notifications_controller.h"

#include "platform/engine.h"
#include "platform/permissions.h"
#include "services/service_names.h"

namespace services {

platform::NotificationChannel AndroidNotificationsController::ReminderChannel() {
  platform::NotificationChannel c;
  c.id = kNotificationChannel;
  c.name = "Notifications Channel";
  c.description = "Reminder notifications";
  c.importance = 3;
  c.canBypassDnd = false;
  c.canShowBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.lockScreenVisibility = 0;
  return c;
}

void AndroidNotificationsController::RequestAuthorization() {
  auto* permissions = GetEngine().Service<platform::Permissions>();
  if (!permissions) {
    GetEngine().GetLog().Error("No permissions service");
    return;
  }
  // A permission already granted is not requested again, so the player is not asked at each start.
  if (!permissions->HasUserAuthorizedPermission(kNotificationPermission)) {
    permissions->RequestUserPermission(kNotificationPermission);
  }
}

void AndroidNotificationsController::RegisterNotificationChannel() {
  if (auto* n = GetEngine().Service<platform::Notifications>()) {
    n->RegisterChannel(ReminderChannel());
  } else {
    GetEngine().GetLog().Error("No notifications service");
  }
}

void AndroidNotificationsController::SendNotification(const std::string& title,
                                                      const std::string& text,
                                                      int fireTimeInHours) {
  auto* n = GetEngine().Service<platform::Notifications>();
  auto* clock = GetEngine().Service<platform::Clock>();
  if (!n || !clock) {
    GetEngine().GetLog().Error("No notifications service");
    return;
  }
  platform::Notification notification;
  notification.title = title;
  notification.text = text;
  // Hours become seconds before the conversion to local time: 4 hours add 14400. The widening to
  // 64 bits comes before the multiplication, so a large hour count does not overflow an int.
  notification.fireTime =
      clock->ToLocal(clock->Now() + static_cast<int64_t>(fireTimeInHours) * 3600);
  notification.largeIcon = kNotificationLargeIcon;

  const int id = n->Schedule(notification, kNotificationChannel);
  // When the first attempt is not reported as Scheduled, nothing is cancelled and nothing is sent
  // a second time.
  if (n->Status(id) == platform::NotificationStatus::Scheduled) {
    // Clears this one and whatever an earlier start left, then schedules it once more.
    n->CancelAll();
    n->Schedule(notification, kNotificationChannel);
  }
}

}  // namespace services
