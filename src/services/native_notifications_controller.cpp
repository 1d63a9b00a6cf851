#include "services/native_notifications_controller.h"

#include "platform/engine.h"
#include "services/service_names.h"

namespace services {

void NativeNotificationsController::OnSceneStart() {
  if (auto* n = GetEngine().Service<platform::Notifications>()) n->CancelAllDisplayed();
  androidNotificationsController->RequestAuthorization();
  androidNotificationsController->RegisterNotificationChannel();
  const std::string text = GetEngine().Loc().Translate(kNotificationPhrase);
  androidNotificationsController->SendNotification(kNotificationTitle, text, kReminderHours);
}

}  // namespace services
