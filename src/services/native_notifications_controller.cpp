#include "services/native_notifications_controller.h"

#include "platform/engine.h"
#include "platform/scene.h"
#include "services/service_names.h"

namespace services {

bool RemindersOn(platform::Engine& engine) {
  return engine.Store().GetInt(kRemindersKey, kRemindersDefault) != 0;
}

void NativeNotificationsController::OnSceneStart() {
  auto* n = GetEngine().Service<platform::Notifications>();
  // The whole sequence changes the schedule several times; it is written and handed on once.
  platform::NotificationsBatch batch(n);
  if (!RemindersOn(GetEngine())) {
    // The player switched reminders off: nothing pending, nothing new.
    if (n) n->CancelAll();
    return;
  }
  if (n) n->CancelAllDisplayed();
  androidNotificationsController->RequestAuthorization();
  androidNotificationsController->RegisterNotificationChannel();
  const std::string text = GetEngine().Loc().Translate(kNotificationPhrase);
  androidNotificationsController->SendNotification(kNotificationTitle, text, kReminderHours);
}

void ReminderWatch::OnFrame() {
  auto* n = GetEngine().Service<platform::Notifications>();
  if (!n) return;
  if (n->Count() > 0 && !RemindersOn(GetEngine())) n->CancelAll();
  n->Poll();
}

void AddReminderWatch(platform::Scene& scene) {
  scene.CreateObject(kReminderWatchObject).AddComponent<ReminderWatch>();
}

}  // namespace services
