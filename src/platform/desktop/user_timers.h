#pragma once
// Handing reminders to the user's service manager as transient timers, so that they are shown
// while the game is closed: `systemd-run --user --on-calendar=…` starts the game's own
// `--deliver-reminders` at the fire time. Commands run from an argument list, never a shell, and
// every name and argument in them is checked first.
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace platform::desktop {

// Runs `argv[0]`, looked up on PATH, with `argv`; waits for it (at most ten seconds). True when
// it exits with 0; else false with what it said on its error output, or why it could not run.
bool RunCommand(const std::vector<std::string>& argv, std::string& error);

// Eight hex digits that tell one data directory's timers from another's.
std::string DataDirTag(const std::string& dataDir);
// An absolute path that goes into a unit's command as it is: no control characters, and none
// of the characters that a unit's command line would expand ('%', '$', '\\', quotes).
bool SafePath(const std::string& path);

struct ReminderTimer {
  int id = 0;
  LocalDateTime at;  // on the local clock, as systemd reads a calendar time
};

class UserTimers {
 public:
  // `exe` and `dataDir` must pass SafePath (see Valid).
  UserTimers(std::string exe, std::string dataDir);
  bool Valid() const { return valid_; }
  const std::string& Tag() const { return tag_; }

  // "trovique-reminder-<tag>-<id>".
  std::string UnitName(int id) const;
  // The two commands of a Replace, for tests and the log.
  std::vector<std::string> CancelCommand() const;
  std::vector<std::string> ScheduleCommand(const ReminderTimer& timer) const;

  // Stops every timer of this data directory, then starts one per reminder.
  bool Replace(const std::vector<ReminderTimer>& timers, std::string& error) const;

 private:
  std::string exe_, dataDir_, tag_;
  bool valid_ = false;
};

}  // namespace platform::desktop
