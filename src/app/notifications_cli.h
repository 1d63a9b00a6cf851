#pragma once
// `trovique --notifications`: the pending reminders with their fire times.
#include <iosfwd>
#include <string>

#include "app/setup.h"
#include "platform/notifications.h"

namespace app {

// The reminder schedule's file in the data directory; empty without a data directory.
inline constexpr const char* kNotificationsFile = "notifications.json";
inline std::string NotificationsPath(const std::string& dataDir) {
  return dataDir.empty() ? std::string() : dataDir + "/" + kNotificationsFile;
}

// Reads the schedule without changing it (a bad file is reported, not moved) and prints the
// reminders still ahead, soonest first. `options.dataDir` empty: the usual data directory.
// Returns the process exit status: 0, or 1 when the file cannot be read.
int PrintNotifications(const SetupOptions& options, std::ostream& out);
// The same for one schedule file, with "now" taken from `clock`.
int PrintNotificationsFile(const std::string& path, const platform::Clock& clock,
                           std::ostream& out);

}  // namespace app
