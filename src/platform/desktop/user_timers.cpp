/*
 * Turns a list of reminders into systemd timers by running commands. Replace first stops the
 * timers whose names carry this data directory's tag, then runs one scheduling command per
 * reminder, so unit names and the stop pattern must keep the same form. Each command runs as a
 * child whose error output comes back through a pipe for the message. The paths are checked once,
 * at construction, and Replace runs nothing if they failed.
 */
#include "platform/desktop/user_timers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace platform::desktop {

namespace {

constexpr int kCommandTimeoutMs = 10'000;
constexpr size_t kKeptErrorBytes = 512;

// Monotonic, so that setting the system's clock does not shift the deadline.
int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// The first line of what a command wrote on its error output.
std::string FirstLine(const std::string& text) {
  const size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

bool RunCommand(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no command";
    return false;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int err[2];
  // Close-on-exec keeps the pipe's own descriptors out of the command; the copy made as descriptor
  // 2 does not carry the flag.
  if (pipe2(err, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or the reads below would never see the end of the output.
  close(err[1]);
  if (spawned != 0) {
    close(err[0]);
    error = argv[0] + ": " + std::strerror(spawned);
    return false;
  }

  std::string said;
  const int64_t deadline = MonotonicMs() + kCommandTimeoutMs;
  bool timedOut = false;
  for (;;) {
    // Worked out afresh each round, so interruptions or a command that keeps writing do not extend
    // the deadline.
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{err[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    char buf[256];
    const ssize_t n = read(err[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Reading goes on past the limit so that the command does not block on a full pipe; the kept
    // text stays below 512 + 256 bytes.
    if (said.size() < kKeptErrorBytes) said.append(buf, static_cast<size_t>(n));
  }
  close(err[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  // Reaps the child, also after a kill, so that no zombie stays behind.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    error = argv[0] + ": no answer within " + std::to_string(kCommandTimeoutMs / 1000) + " s";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  const std::string line = FirstLine(said);
  error = argv[0] +
          (WIFEXITED(status) ? " exited with " + std::to_string(WEXITSTATUS(status))
                             : std::string(" was killed")) +
          (line.empty() ? std::string() : ": " + line);
  return false;
}

std::string DataDirTag(const std::string& dataDir) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : dataDir) {
    h ^= c;
    h *= 16777619u;
  }
  char buf[9];
  // The padding keeps leading zeros, so the tag has eight digits, and buf has one byte more for
  // the terminator.
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

bool SafePath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() > 4096) return false;
  // Unsigned, so that the bytes of UTF-8 names pass; as negative values they would fall below
  // 0x20.
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) return false;
    if (c == '%' || c == '$' || c == '\\' || c == '"' || c == '\'' || c == ';') return false;
  }
  return true;
}

UserTimers::UserTimers(std::string exe, std::string dataDir)
    : exe_(std::move(exe)), dataDir_(std::move(dataDir)) {
  // Reads the members, as the parameters have been moved from.
  valid_ = SafePath(exe_) && SafePath(dataDir_);
  tag_ = DataDirTag(dataDir_);
}

std::string UserTimers::UnitName(int id) const {
  return "trovique-reminder-" + tag_ + "-" + std::to_string(id);
}

std::vector<std::string> UserTimers::CancelCommand() const {
  // systemctl matches the pattern itself against the loaded units: no shell is involved.
  return {"systemctl", "--user", "stop", "trovique-reminder-" + tag_ + "-*.timer"};
}

std::vector<std::string> UserTimers::ScheduleCommand(const ReminderTimer& timer) const {
  char at[32];
  const LocalDateTime& t = timer.at;
  std::snprintf(at, sizeof at, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  // With --collect systemd unloads a unit even if it failed, which frees its name. AccuracySec
  // narrows the default window of a minute in which a timer may fire. What follows -- is the
  // game's own command.
  return {"systemd-run",
          "--user",
          "--quiet",
          "--collect",
          "--unit=" + UnitName(timer.id),
          "--description=Trovique reminder",
          std::string("--on-calendar=") + at,
          "--timer-property=AccuracySec=1s",
          "--",
          exe_,
          "--deliver-reminders",
          "--data-dir",
          dataDir_};
}

bool UserTimers::Replace(const std::vector<ReminderTimer>& timers, std::string& error) const {
  if (!valid_) {
    error = "the game's path or its data directory holds characters a unit cannot take";
    return false;
  }
  // Must come first: an id always gives the same unit name, and systemd-run refuses one still in
  // use. For an empty list this is the whole job.
  if (!RunCommand(CancelCommand(), error)) return false;
  for (const auto& t : timers) {
    LocalDateTime checked;
    // Only a real calendar time goes into the command.
    if (t.id < 1 || !LocalDateTime::Parse(t.at.ToIso(), checked) || t.at.year < 1970 ||
        t.at.year > 9999) {
      error = "reminder #" + std::to_string(t.id) + " has no usable fire time";
      return false;
    }
    if (!RunCommand(ScheduleCommand(t), error)) return false;
  }
  return true;
}

}  // namespace platform::desktop
