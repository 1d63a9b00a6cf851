/*
 * Prints the reminders that have not fired yet, soonest first, and returns a process exit status.
 * The schedule is read whole and parsed, entries already due are dropped against a single reading
 * of the clock, and the rest are sorted and written one per line. The form taking options works
 * out the data directory and uses the system clock, then hands over to the form taking a path.
 */
#include "app/notifications_cli.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/settings_store.h"

namespace app {

namespace {

std::string Until(int64_t seconds) {
  // Rounding up comes before the split into hours, so 3590 s becomes 60 minutes and reads "in 1 h
  // 0 min", not "in 60 min".
  const int64_t minutes = (seconds + 59) / 60;  // a reminder 10 s ahead is "in 1 min"
  std::ostringstream s;
  s << "in ";
  if (minutes >= 60) s << minutes / 60 << " h ";
  s << minutes % 60 << " min";
  return s.str();
}

}  // namespace

int PrintNotificationsFile(const std::string& path, const platform::Clock& clock,
                           std::ostream& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out << "No reminders are pending.\n";
    return 0;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<platform::NotificationChannel> channels;
  std::vector<platform::ScheduledNotification> scheduled;
  int nextId = 1;
  std::string error;
  if (!platform::ParseNotifications(text.str(), channels, scheduled, nextId, error)) {
    out << "The reminder schedule " << path << " cannot be read: " << error << "\n";
    return 1;
  }
  const int64_t now = clock.Now();
  std::vector<platform::ScheduledNotification> pending;
  for (const auto& s : scheduled) {
    // An entry due exactly now is left out, so Until gets at least 1 second.
    if (s.fireEpoch > now) pending.push_back(s);
  }
  // Stable, so reminders with equal fire times keep the schedule's order.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const auto& a, const auto& b) { return a.fireEpoch < b.fireEpoch; });
  if (pending.empty()) {
    out << "No reminders are pending.\n";
    return 0;
  }
  out << pending.size() << (pending.size() == 1 ? " reminder" : " reminders") << " pending:\n";
  for (const auto& s : pending) {
    const platform::Notification& n = s.notification;
    out << "  " << n.fireTime.Readable() << " (" << n.fireTime.ToIso() << ", "
        << Until(s.fireEpoch - now) << ")  #" << s.id << " on " << s.channel << "  \"" << n.title
        << "\": " << n.text << "\n";
  }
  return 0;
}

int PrintNotifications(const SetupOptions& options, std::ostream& out) {
  const std::string dir = options.dataDir.empty() ? platform::DefaultDataDir() : options.dataDir;
  platform::SystemClock clock;
  return PrintNotificationsFile(NotificationsPath(dir), clock, out);
}

}  // namespace app
