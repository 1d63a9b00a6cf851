/*
 * Keeps the player's reminders in a schedule file and brings them to the Linux desktop along two
 * paths. During play, InstallDesktopReminders wraps the plain file schedule in a service that also
 * holds a session bus connection and timers, when the bus can be reached. DeliverReminders is the
 * other path, a short run that works through the schedule with no engine behind it. Both get the
 * file from NotificationsPath, so for one data directory they meet there. Without desktop support
 * the same functions compile to stubs.
 */
#include "app/desktop_reminders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/notifications_cli.h"
#include "platform/notifications.h"
#include "platform/settings_store.h"
#include "services/service_names.h"

#if defined(TROVIQUE_HAS_DESKTOP)
#include "platform/desktop/desktop_notifications.h"
#endif

namespace app {

namespace {

// The stored switch, read without the store's side effects (a bad file is the game's to handle).
bool RemindersOnInFile(const std::string& dataDir) {
  // Reminders count as on unless the store holds an int 0 for them: a missing file, text that does
  // not parse, an absent key or a value of another type all give true.
  std::ifstream in(dataDir + "/progress.json", std::ios::binary);
  if (!in) return true;
  std::stringstream text;
  text << in.rdbuf();
  platform::StoreValues values;
  std::string error;
  if (!platform::ParseStore(text.str(), values, error)) return true;
  const auto it = values.find(services::kRemindersKey);
  if (it == values.end() || it->second.type != platform::StoredValue::Type::Int) return true;
  return it->second.i != 0;
}

}  // namespace

std::string OwnExecutable() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

#if defined(TROVIQUE_HAS_DESKTOP)

bool DesktopRemindersBuilt() {
  return true;
}

int DeliverReminders(const std::string& dataDir, std::ostream& out) {
  if (dataDir.empty()) {
    out << "No data directory: no reminders are kept.\n";
    return 0;
  }
  platform::SystemClock clock;
  platform::desktop::SessionBusNotifier notifier;
  return platform::desktop::DeliverDueReminders(NotificationsPath(dataDir), clock, notifier,
                                                RemindersOnInFile(dataDir), out);
}

void InstallDesktopReminders(platform::Engine& engine, const std::string& dataDir) {
  if (dataDir.empty()) return;
  auto clock = std::make_shared<platform::SystemClock>();
  auto local = std::make_shared<platform::LocalNotifications>(NotificationsPath(dataDir), clock,
                                                              &engine.GetLog());
  auto notifier = std::make_unique<platform::desktop::SessionBusNotifier>();
  std::string error;
  // Stays null when the connection fails; the service is still installed then, on the file
  // schedule alone.
  std::unique_ptr<platform::desktop::Notifier> shown;
  if (notifier->Connect(error)) {
    shown = std::move(notifier);
  } else {
    engine.GetLog().Warning("Reminders will not be shown: " + error + "; they stay in " +
                            NotificationsPath(dataDir) + " (see trovique --notifications)");
  }
  // Without a bus there is nobody to show a reminder to, so no timer is handed off either.
  std::unique_ptr<platform::desktop::UserTimers> timers;
  if (shown) {
    std::error_code ec;
    // A timer starts its own process later, where a relative path could resolve against another
    // working directory. If no absolute path can be formed, the directory goes in as given.
    const std::string absolute = std::filesystem::absolute(dataDir, ec).lexically_normal();
    timers =
        std::make_unique<platform::desktop::UserTimers>(OwnExecutable(), ec ? dataDir : absolute);
  }
  engine.SetService<platform::Clock>(clock);
  engine.SetService<platform::Notifications>(
      std::make_shared<platform::desktop::DesktopNotifications>(
          std::move(local), clock, engine.GetLog(), std::move(shown), std::move(timers)));
}

#else

bool DesktopRemindersBuilt() {
  return false;
}

int DeliverReminders(const std::string&, std::ostream& out) {
  out << "This build shows no reminders on the desktop.\n";
  return 1;
}

void InstallDesktopReminders(platform::Engine&, const std::string&) {}

#endif

}  // namespace app
