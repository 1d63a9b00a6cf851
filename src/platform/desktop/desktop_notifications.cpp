/*
 * Keeps the service manager's timers in step with the local schedule and shows reminders that come
 * due. A change marks the schedule and, once no hold is open, copies the pending reminders into a
 * single slot, from which a worker thread takes them to replace the timers. That slot, the stop
 * and busy flags and the failure texts are shared under one mutex; the worker never touches the
 * local schedule. Its failures are logged by the poll, which also starts delivery. The last
 * function delivers straight from the schedule file, without the class.
 */
#include "platform/desktop/desktop_notifications.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace platform::desktop {

namespace {

// A server that failed is asked again after this long, not every frame.
constexpr int64_t kDeliveryRetrySeconds = 60;

}  // namespace

ShownNotification ToShown(const ScheduledNotification& s) {
  ShownNotification n;
  n.appName = kAppName;
  n.title = s.notification.title;
  n.text = s.notification.text;
  // The reminder's large icon is the game's own, installed in the icon theme under its id.
  n.icon = kAppId;
  n.desktopEntry = kAppId;
  return n;
}

DesktopNotifications::DesktopNotifications(std::shared_ptr<LocalNotifications> local,
                                           std::shared_ptr<Clock> clock, Log& log,
                                           std::unique_ptr<Notifier> notifier,
                                           std::unique_ptr<UserTimers> timers)
    : local_(std::move(local)),
      clock_(std::move(clock)),
      log_(log),
      notifier_(std::move(notifier)),
      timers_(std::move(timers)) {
  // From here on a null timers_ means no hand-off: no thread is started and HandOff returns early.
  if (timers_ && !timers_->Valid()) {
    log_.Warning(
        "Reminders will not be shown while the game is closed: the game's path or its data "
        "directory holds characters that a service manager's unit cannot take");
    timers_.reset();
  }
  if (timers_) worker_ = std::thread([this] { Work(); });
}

DesktopNotifications::~DesktopNotifications() {
  if (worker_.joinable()) {
    {
      // Set under the mutex, so that it cannot fall between the worker's check of its condition
      // and its going to sleep, where the wake-up would be lost.
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
  }
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
  local_->RegisterChannel(channel);
}

int DesktopNotifications::Schedule(const Notification& notification, const std::string& channelId) {
  const int id = local_->Schedule(notification, channelId);
  // A negative id counts as no change, so the timers are not replaced for it.
  if (id >= 0) Changed();
  return id;
}

void DesktopNotifications::CancelAll() {
  const bool had = local_->Count() > 0;
  local_->CancelAll();
  // Also with nothing kept here: timers an earlier run left must go too.
  if (had || holds_ > 0) Changed();
}

void DesktopNotifications::CancelAllDisplayed() {
  // What the desktop is showing goes from it too: the player is back.
  if (notifier_) {
    for (const ShownRecord& shown : local_->TakeShown()) {
      std::string error;
      if (!notifier_->Close(shown, error) && !loggedDelivery_) {
        loggedDelivery_ = true;
        log_.Warning("A reminder shown on the desktop could not be closed: " + error);
      }
    }
  }
  const size_t before = local_->Count();
  local_->CancelAllDisplayed();
  if (local_->Count() != before) Changed();
}

void DesktopNotifications::Hold() {
  ++holds_;
  local_->Hold();
}

// Holds nest, and the outermost release makes at most one hand-off. After Hold, Hold, Schedule,
// the first Release leaves holds_ at 1 and sends nothing; the second brings it to 0 and sends the
// schedule.
void DesktopNotifications::Release() {
  local_->Release();
  if (holds_ > 0 && --holds_ == 0 && changed_) HandOff();
}

void DesktopNotifications::Changed() {
  changed_ = true;
  if (holds_ == 0) HandOff();
}

void DesktopNotifications::HandOff() {
  changed_ = false;
  if (!timers_) return;
  // An empty list is handed on too: wanted_ then holds a value, and Replace stops the old timers
  // and starts none.
  std::vector<ReminderTimer> timers;
  for (const auto& s : local_->Pending()) timers.push_back({s.id, s.notification.fireTime});
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the newest schedule matters: one the thread has not started on is replaced.
    wanted_ = std::move(timers);
  }
  cv_.notify_all();
}

void DesktopNotifications::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    cv_.wait(lock, [this] { return stop_ || wanted_.has_value(); });
    // A schedule handed on just before the game closes (the switch turned off, then quit) is
    // still made: it is what the player asked for last.
    if (!wanted_.has_value()) return;
    std::vector<ReminderTimer> timers = std::move(*wanted_);
    wanted_.reset();
    // Set in the same locked stretch that empties wanted_, so WaitForHandOff cannot take the
    // thread for idle while this schedule is still to be made.
    working_ = true;
    // The commands run with the mutex free, so the main thread can poll or hand on a newer
    // schedule meanwhile.
    lock.unlock();
    std::string error;
    const bool ok = timers_->Replace(timers, error);
    lock.lock();
    working_ = false;
    if (!ok) failures_.push_back(error);
    cv_.notify_all();
  }
}

void DesktopNotifications::WaitForHandOff() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return !wanted_.has_value() && !working_; });
}

void DesktopNotifications::Poll() {
  std::vector<std::string> failures;
  if (timers_) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Emptied even after the one warning, so the texts do not pile up; the swap keeps the logging
    // outside the lock.
    failures.swap(failures_);
  }
  if (!failures.empty() && !loggedHandOff_) {
    loggedHandOff_ = true;
    log_.Warning(
        "Reminders will not be shown while the game is closed: the user's service "
        "manager did not take the timer (" +
        failures.front() + "); they stay in " +
        (local_->Path().empty() ? std::string("memory") : local_->Path()));
  }
  if (notifier_ && local_->Count() > 0) {
    const int64_t now = clock_->Now();
    // retryDeliveryAt_ starts at 0 and so holds nothing back until a delivery has failed.
    if (local_->Soonest() <= now && now >= retryDeliveryAt_) Deliver();
  }
}

void DesktopNotifications::Deliver() {
  std::string error;
  local_->DeliverDue([&](const ScheduledNotification& s, ShownRecord& shown) {
    return notifier_->Show(ToShown(s), shown, error);
  });
  if (!error.empty()) {
    // A failure at 1000 puts the next try at 1060 or later.
    retryDeliveryAt_ = clock_->Now() + kDeliveryRetrySeconds;
    if (!loggedDelivery_) {
      loggedDelivery_ = true;
      log_.Warning("A reminder that came due could not be shown: " + error +
                   "; it stays in the schedule");
    }
  }
}

int DeliverDueReminders(const std::string& path, const Clock& clock, Notifier& notifier,
                        bool remindersOn, std::ostream& out) {
  ScheduleLock held(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out << "No reminders are due.\n";
    return 0;
  }
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  NotificationsFile file;
  std::string error;
  if (!ParseNotifications(text.str(), file, error)) {
    out << "The reminder schedule " << path << " cannot be read: " << error
        << "; it is left as it is and nothing is shown.\n";
    return 1;
  }
  if (!remindersOn) {
    if (!file.scheduled.empty()) {
      // Only the schedule is emptied; the records of reminders already shown stay in the file.
      file.scheduled.clear();
      if (!WriteFileAtomically(path, SerializeNotifications(file), error)) {
        out << "The reminder schedule " << path << " cannot be written: " << error << "\n";
        return 1;
      }
    }
    out << "Reminders are switched off: none shown.\n";
    return 0;
  }
  const int64_t now = clock.Now();
  std::vector<ScheduledNotification> due, kept;
  // A reminder is due from its own second on: with now at 100, fireEpoch 100 is due and 101 is
  // kept.
  for (const auto& s : file.scheduled) (s.fireEpoch <= now ? due : kept).push_back(s);
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.fireEpoch < b.fireEpoch; });
  int status = 0;
  int shown = 0;
  for (const auto& s : due) {
    ShownRecord record;
    // After the first failure the notifier is not asked again. With three due and the second
    // failing, the first is shown, the other two go to kept, and only the second is reported.
    if (status == 0 && notifier.Show(ToShown(s), record, error)) {
      out << "Shown #" << s.id << " \"" << s.notification.title << "\": " << s.notification.text
          << "\n";
      file.shown.push_back(std::move(record));
      ++shown;
      continue;
    }
    if (status == 0) {
      out << "Reminder #" << s.id << " could not be shown: " << error
          << "; it stays for the next time.\n";
    }
    status = 1;
    kept.push_back(s);
  }
  // With nothing shown the schedule is unchanged, so the file is not rewritten. Otherwise the sort
  // by id puts failed reminders, added at the end of kept, back among the others.
  if (shown > 0) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    file.scheduled = std::move(kept);
    if (file.shown.size() > NotificationsFile::kMaxShown) {
      // New records were added at the end, so cutting from the front keeps the latest.
      file.shown.erase(file.shown.begin(), file.shown.end() - NotificationsFile::kMaxShown);
    }
    if (!WriteFileAtomically(path, SerializeNotifications(file), error)) {
      out << "The reminder schedule " << path << " cannot be written: " << error << "\n";
      return 1;
    }
  }
  if (due.empty()) out << "No reminders are due.\n";
  return status;
}

}  // namespace platform::desktop
