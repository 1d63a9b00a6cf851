#pragma once
// The reminder schedule on a Linux desktop: kept in the file as everywhere, handed to the user's
// service manager as timers whenever it changes (so a reminder is shown while the game is
// closed), and shown at once through the session bus when one comes due during play.
//
// The hand-off runs on a thread of its own, as starting the service manager's commands takes
// tens of milliseconds and the schedule changes at every start of a level. What that thread
// finds is reported on the game's log from Poll, on the main thread, and a cause that stays
// (no service manager, no bus) only once.
#include <condition_variable>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/session_notifier.h"
#include "platform/desktop/user_timers.h"
#include "platform/notifications.h"

namespace platform {
class Log;
}

namespace platform::desktop {

// What the notification server gets for a scheduled reminder.
ShownNotification ToShown(const ScheduledNotification& s);

class DesktopNotifications : public Notifications {
 public:
  // `timers` null: no hand-off (the schedule stays in the file only). `notifier` null: nothing is
  // shown during play.
  DesktopNotifications(std::shared_ptr<LocalNotifications> local, std::shared_ptr<Clock> clock,
                       Log& log, std::unique_ptr<Notifier> notifier,
                       std::unique_ptr<UserTimers> timers);
  ~DesktopNotifications() override;

  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const Notification& notification, const std::string& channelId) override;
  NotificationStatus Status(int id) const override { return local_->Status(id); }
  void CancelAll() override;
  void CancelAllDisplayed() override;
  std::vector<ScheduledNotification> All() const override { return local_->All(); }
  std::vector<NotificationChannel> Channels() const override { return local_->Channels(); }
  size_t Count() const override { return local_->Count(); }
  void Hold() override;
  void Release() override;
  void Poll() override;

  // Tests: waits until the hand-off thread has done all it was given.
  void WaitForHandOff();
  LocalNotifications& Local() { return *local_; }

 private:
  void Changed();
  void HandOff();
  void Work();
  void Deliver();

  std::shared_ptr<LocalNotifications> local_;
  std::shared_ptr<Clock> clock_;
  Log& log_;
  std::unique_ptr<Notifier> notifier_;
  std::unique_ptr<UserTimers> timers_;
  int holds_ = 0;
  bool changed_ = false;
  bool loggedHandOff_ = false;
  bool loggedDelivery_ = false;
  int64_t retryDeliveryAt_ = 0;

  // Shared with the hand-off thread.
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<std::vector<ReminderTimer>> wanted_;
  bool working_ = false;
  bool stop_ = false;
  std::vector<std::string> failures_;
  std::thread worker_;
};

// `trovique --deliver-reminders`: shows every reminder of the schedule file whose time has come
// and removes those it showed. With `remindersOn` false it shows none and empties the schedule.
// A file it cannot read is reported and left as it is. Returns the exit status: 0, or 1 when
// the file cannot be read or a reminder could not be shown (it stays for the next time).
int DeliverDueReminders(const std::string& path, const Clock& clock, Notifier& notifier,
                        bool remindersOn, std::ostream& out);

}  // namespace platform::desktop
