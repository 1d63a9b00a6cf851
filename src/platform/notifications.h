#pragma once
// The local notifications layer: channels, scheduling by channel, status by identifier, cancelling.
//
// LocalNotifications keeps its schedule in a JSON file (written to a temporary file, flushed and
// renamed over the old one), so a reminder survives restarts; with no file it keeps it in memory.
// A notification whose fire time has passed counts as delivered (displayed) until it is cancelled;
// where the desktop shows it (platform/desktop/), it leaves the schedule once shown.
// The device clock is a service of its own, so tests can set the time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Log;

// A calendar date and time on the device's local clock.
struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
  // "2024-05-04T18:30:00"; Parse accepts exactly that form.
  std::string ToIso() const;
  static bool Parse(const std::string& text, LocalDateTime& out);
  // "Sat 4 May 2024, 18:30".
  std::string Readable() const;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t Now() const = 0;  // seconds since the epoch
  virtual LocalDateTime ToLocal(int64_t epochSeconds) const = 0;
  virtual int64_t FromLocal(const LocalDateTime& local) const = 0;
};

// The machine's clock and time zone.
class SystemClock : public Clock {
 public:
  int64_t Now() const override;
  LocalDateTime ToLocal(int64_t epochSeconds) const override;
  int64_t FromLocal(const LocalDateTime& local) const override;
};

// A clock that stands where a test puts it, in a zone with a fixed offset from UTC.
class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t now = 0, int utcOffsetSeconds = 0)
      : now_(now), offset_(utcOffsetSeconds) {}
  int64_t Now() const override { return now_; }
  LocalDateTime ToLocal(int64_t epochSeconds) const override;
  int64_t FromLocal(const LocalDateTime& local) const override;
  void Set(int64_t now) { now_ = now; }
  void Advance(int64_t seconds) { now_ += seconds; }

 private:
  int64_t now_;
  int offset_;
};

// Calendar arithmetic on the proleptic Gregorian calendar, no time zone.
int64_t DaysFromCivil(int year, int month, int day);
LocalDateTime CivilFromSeconds(int64_t seconds);

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;  // the Android scale: 3 is default
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int64_t> vibrationPattern;
  int lockScreenVisibility = 0;  // private 0, public 1, secret -1
  bool operator==(const NotificationChannel&) const = default;
};

// Every setting the game does not give keeps its zero value.
struct Notification {
  std::string title, text;
  LocalDateTime fireTime;
  std::string smallIcon, largeIcon;
  int64_t repeatIntervalSeconds = 0;  // 0: fires once
  int style = 0;
  int number = 0;
  bool shouldAutoCancel = false;
  bool usesStopwatch = false;
  std::string group, sortKey, intentData;
  bool groupSummary = false;
  int groupAlertBehaviour = 0;
  bool showTimestamp = false;
  int64_t customTimestamp = 0;
  uint32_t color = 0;  // RGBA, all four channels 0
  bool silentInForeground = false;
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  Notification notification;
  int64_t fireEpoch = 0;
};

// A reminder that the desktop's notification server is showing, and what closes it again: the
// server's own bus name (a server started afresh has another) and its identifier there.
struct ShownRecord {
  std::string server;
  uint32_t serverId = 0;
  bool operator==(const ShownRecord&) const = default;
};

enum class NotificationStatus { Unavailable = -1, Undetermined = 0, Scheduled = 1, Delivered = 2 };

class Notifications {
 public:
  virtual ~Notifications() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // The new notification's identifier, or -1 when the channel is not registered.
  virtual int Schedule(const Notification& notification, const std::string& channelId) = 0;
  virtual NotificationStatus Status(int id) const = 0;
  virtual void CancelAll() = 0;           // scheduled and displayed
  virtual void CancelAllDisplayed() = 0;  // those whose fire time has passed
  virtual std::vector<ScheduledNotification> All() const = 0;
  virtual std::vector<NotificationChannel> Channels() const = 0;
  // How many are kept, scheduled or displayed; cheap enough to ask every frame.
  virtual size_t Count() const = 0;

  // Changes made between Hold and Release are written (and handed on) once, at the last Release.
  virtual void Hold() {}
  virtual void Release() {}
  // Once a frame: shows what has come due where the platform can, and reports on the log what
  // the platform's helpers found. Nothing to do by default.
  virtual void Poll() {}
};

// Holds a schedule for the lifetime of the guard (null: nothing).
class NotificationsBatch {
 public:
  explicit NotificationsBatch(Notifications* n) : n_(n) {
    if (n_) n_->Hold();
  }
  ~NotificationsBatch() {
    if (n_) n_->Release();
  }
  NotificationsBatch(const NotificationsBatch&) = delete;
  NotificationsBatch& operator=(const NotificationsBatch&) = delete;

 private:
  Notifications* n_;
};

class LocalNotifications : public Notifications {
 public:
  // `path` empty: in memory only. `log` may be null.
  LocalNotifications(std::string path, std::shared_ptr<Clock> clock, Log* log = nullptr);
  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const Notification& notification, const std::string& channelId) override;
  NotificationStatus Status(int id) const override;
  void CancelAll() override;
  void CancelAllDisplayed() override;
  std::vector<ScheduledNotification> All() const override { return scheduled_; }
  std::vector<NotificationChannel> Channels() const override { return channels_; }
  size_t Count() const override { return scheduled_.size(); }
  void Hold() override { ++holds_; }
  void Release() override;
  // Those whose fire time is still ahead, soonest first.
  std::vector<ScheduledNotification> Pending() const;
  // The soonest fire time kept, or INT64_MAX with nothing kept.
  int64_t Soonest() const;
  const std::string& Path() const { return path_; }
  // Under the file's lock, with the file read again: hands each reminder whose time has come to
  // `show`, soonest first, and removes those it showed (keeping what `show` says closes them);
  // stops at the first it could not show. Returns how many were shown.
  int DeliverDue(const std::function<bool(const ScheduledNotification&, ShownRecord&)>& show);
  // Under the file's lock, with the file read again: the reminders shown on the desktop, which
  // are then forgotten.
  std::vector<ShownRecord> TakeShown();
  const std::vector<ShownRecord>& Shown() const { return shown_; }
  // How many times the file was written: a start of the level scene writes it once.
  int Writes() const { return writes_; }

 private:
  void Read(bool lock = true);
  void ReadAfresh(bool lock);
  void Write(bool lock = true);

  std::string path_;
  std::shared_ptr<Clock> clock_;
  Log* log_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::vector<ShownRecord> shown_;
  int nextId_ = 1;
  int holds_ = 0;
  bool unwritten_ = false;
  int writes_ = 0;
};

// An advisory lock on the schedule's file (on PATH.lock), so that the game and a reminder
// delivery started by the service manager never write over each other. Blocks until it is had;
// an empty path locks nothing.
class ScheduleLock {
 public:
  explicit ScheduleLock(const std::string& schedulePath);
  ~ScheduleLock();
  ScheduleLock(const ScheduleLock&) = delete;
  ScheduleLock& operator=(const ScheduleLock&) = delete;

 private:
  int fd_ = -1;
};

// For tests: a local schedule in memory, a record of every call, and a status answer to force.
class ScriptedNotifications : public LocalNotifications {
 public:
  explicit ScriptedNotifications(std::shared_ptr<Clock> clock)
      : LocalNotifications({}, std::move(clock)) {}
  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const Notification& notification, const std::string& channelId) override;
  NotificationStatus Status(int id) const override;
  void CancelAll() override;
  void CancelAllDisplayed() override;

  // The calls in order: "RegisterChannel", "Schedule", "Status", "CancelAll", "CancelAllDisplayed".
  mutable std::vector<std::string> calls;
  bool forceStatus = false;
  NotificationStatus forcedStatus = NotificationStatus::Undetermined;
};

// Everything the schedule's file holds.
struct NotificationsFile {
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  std::vector<ShownRecord> shown;  // at most kMaxShown, the newest last
  int nextId = 1;
  static constexpr size_t kMaxShown = 16;
};

// The file's text and back; Parse is false with `error` on anything it cannot use.
std::string SerializeNotifications(const NotificationsFile& file);
bool ParseNotifications(const std::string& text, NotificationsFile& file, std::string& error);
std::string SerializeNotifications(const std::vector<NotificationChannel>& channels,
                                   const std::vector<ScheduledNotification>& scheduled, int nextId);
bool ParseNotifications(const std::string& text, std::vector<NotificationChannel>& channels,
                        std::vector<ScheduledNotification>& scheduled, int& nextId,
                        std::string& error);

}  // namespace platform
