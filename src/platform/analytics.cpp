/*
 * Turns events and advert impressions into JSON lines and appends them to a log file. The
 * recording methods build a line and hand it to Write, which holds it until collection starts and
 * afterwards opens the log through OpenLog for that one line. Initialize has to come before
 * StartDataCollection, because held lines flushed while initialized_ is false are dropped. The
 * scripted variant posts a preset outcome instead of touching a file.
 */
#include "platform/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace platform {

namespace {

// The log is opened for appending only when it is the owner's own regular file: never through a
// link, never a pipe or device, and readable by nobody else whatever the umask.
int OpenLog(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps the open from hanging on a pipe that has no reader; O_NOFOLLOW makes it fail
  // when the last part of the path is a link.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open " + path + " for writing: " + std::strerror(errno);
    return -1;
  }
  // The check asks the open descriptor, not the path, so it describes the very file that will be
  // written.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    ::close(fd);
    return -1;
  }
  ::fchmod(fd, 0600);
  return fd;
}

double UnixSeconds() {
  using namespace std::chrono;
  // Whole milliseconds divided by 1000.0 keep the fraction: 1500 ms gives 1.5.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

}  // namespace

std::string LocalAnalytics::FilePath() const {
  const std::string& dir = engine_.DataDir();
  return dir.empty() ? std::string() : dir + "/" + kFileName;
}

void LocalAnalytics::Initialize(InitDone done) {
  std::string error;
  const std::string path = FilePath();
  // With no data directory the error stays empty, so initialisation succeeds although no line will
  // be written.
  if (!path.empty()) {
    EnsureDir(engine_.DataDir());
    const int fd = OpenLog(path, error);
    if (fd >= 0) ::close(fd);
  }
  initialized_ = error.empty();
  // Reported at the next frame boundary, as a remote service would.
  engine_.Post([done = std::move(done), ok = initialized_, error] {
    if (done) done(ok, error);
  });
}

void LocalAnalytics::StartDataCollection() {
  if (collecting_) return;
  // Set before the loop, since Write would otherwise put each line back into held_.
  collecting_ = true;
  std::vector<std::string> held;
  held.swap(held_);
  for (const std::string& line : held) Write(line);
}

void LocalAnalytics::RecordEvent(std::string_view name, const AnalyticsValues& values) {
  nlohmann::ordered_json line;
  line["time"] = UnixSeconds();
  line["event"] = std::string(name);
  nlohmann::ordered_json named = nlohmann::ordered_json::object();
  // A repeated name keeps its first position and takes the last value.
  for (const AnalyticsValue& v : values) named[v.name] = v.value;
  line["values"] = std::move(named);
  Write(line.dump());
}

void LocalAnalytics::RecordImpression(const AdImpression& impression) {
  nlohmann::ordered_json line;
  line["time"] = UnixSeconds();
  line["event"] = kImpressionEvent;
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  fields["completionStatus"] = static_cast<int>(impression.completionStatus);
  if (!impression.adProvider.empty()) fields["adProvider"] = impression.adProvider;
  if (!impression.placementId.empty()) fields["placementId"] = impression.placementId;
  if (!impression.placementName.empty()) fields["placementName"] = impression.placementName;
  line["values"] = std::move(fields);
  Write(line.dump());
}

void LocalAnalytics::Write(const std::string& line) {
  if (!collecting_) {
    // Once kMaxHeld lines are waiting, later ones are dropped and the earliest stay.
    if (held_.size() < kMaxHeld) held_.push_back(line);
    return;
  }
  const std::string path = FilePath();
  if (path.empty() || !initialized_) return;
  std::string error;
  const int fd = OpenLog(path, error);
  if (fd < 0) return;  // fire and forget: the game never hears of it
  // One write per line, so that lines of two runs never interleave.
  std::string text = line;
  text += '\n';
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void ScriptedAnalytics::Initialize(InitDone done) {
  ++initCalls;
  // The outcome is copied into the callback, which therefore needs nothing from this object when
  // it runs.
  engine_.Post([done = std::move(done), ok = succeeds_] {
    if (done) done(ok, ok ? std::string() : std::string("scripted initialisation failure"));
  });
}

}  // namespace platform
