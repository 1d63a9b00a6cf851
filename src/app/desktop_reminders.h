#pragma once
// The reminder on a Linux desktop: `trovique --deliver-reminders` (what the service manager's
// timer starts) and the schedule that hands itself to the service manager while the game runs.
#include <iosfwd>
#include <string>

#include "platform/engine.h"

namespace app {

// Whether this build can show reminders on the desktop (sd-bus and the service manager).
bool DesktopRemindersBuilt();

// Shows the due reminders of `dataDir`'s schedule through the session bus and removes them;
// none when the stored "Reminders" switch is off. Returns the exit status.
int DeliverReminders(const std::string& dataDir, std::ostream& out);

// Puts the desktop schedule in place of the plain file: timers for the service manager that
// start `exe --deliver-reminders --data-dir DIR`, and the session bus for reminders that come
// due during play. Says once on the log why, where neither is to be had. No-op without a data
// directory or without desktop support in the build.
void InstallDesktopReminders(platform::Engine& engine, const std::string& dataDir);

// This program's own absolute path, or empty.
std::string OwnExecutable();

}  // namespace app
