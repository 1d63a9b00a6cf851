/*
 * Converts between calendar times and epoch seconds, keeps channels and reminders in memory, and
 * mirrors them to a JSON file when there is a path. Changes such as Schedule or CancelAll alter
 * the vectors first and then call Write, which saves the whole state or, inside a Hold, only notes
 * that a write is owed. DeliverDue and TakeShown take the ScheduleLock once, read the file again,
 * change the state and write it back under that same lock. The scripted variant records the calls
 * it overrides before passing them on.
 */
#include "platform/notifications.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace platform {

// ---- Calendar ---------------------------------------------------------------------------------

// Howard Hinnant's days-from-civil: exact for every Gregorian date.
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so a leap day is the last day of its year; January and February
  // belong to the year before.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted first to round down: -1 becomes
  // -400 / 400 = -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before the month, with March as 0: April gives 31,
  // May 61. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and the result
  // is 584388 + 135080 - 719468 = 0.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalDateTime CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rem = seconds % 86400;
  // The remainder takes the sign of the dividend, so times before 1970 borrow a day: -1 becomes
  // day -1 with 86399 seconds left, which is 1969-12-31 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day count before dividing by 365; otherwise the last days of
  // the 400-year cycle would land in a later year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalDateTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Turns the March-based month back: 0 to 9 are March to December, 10 and 11 are January and
  // February, which also get the year added back below.
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

std::string LocalDateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

bool LocalDateTime::Parse(const std::string& text, LocalDateTime& out) {
  LocalDateTime t;
  char sep = 0;
  int n = 0;
  // %n is not counted among the seven conversions. It stores how far the scan got, and comparing
  // that with the length refuses trailing text: "2024-05-04T18:30:00Z" stops at 19 of 20
  // characters.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &sep,
                  &t.hour, &t.minute, &t.second, &n) != 7 ||
      sep != 'T' || static_cast<size_t>(n) != text.size()) {
    return false;
  }
  // Second 60 is let through for a leap second. out is assigned only after these checks, so a
  // refused text leaves it alone.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) {
    return false;
  }
  out = t;
  return true;
}

std::string LocalDateTime::Readable() const {
  static const char* kDays[7] = {"Thu", "Fri", "Sat", "Sun",
                                 "Mon", "Tue", "Wed"};  // from 1970-01-01
  static const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int64_t days = DaysFromCivil(year, month, day);
  // Day 0 was a Thursday, the first entry of kDays. The second modulo keeps the index from going
  // negative: day -1 gives 6, Wednesday.
  const int64_t wd = ((days % 7) + 7) % 7;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d %s %04d, %02d:%02d", kDays[wd], day,
                kMonths[std::clamp(month, 1, 12) - 1], year, hour, minute);
  return buf;
}

int64_t SystemClock::Now() const {
  return static_cast<int64_t>(std::time(nullptr));
}

LocalDateTime SystemClock::ToLocal(int64_t epochSeconds) const {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  // localtime_r returns null when the year does not fit its result; the time is then given in UTC.
  if (!localtime_r(&t, &tm)) return CivilFromSeconds(epochSeconds);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemClock::FromLocal(const LocalDateTime& local) const {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // -1 makes mktime work out from the zone's rules whether summer time applies on that date; 0
  // would claim standard time and shift summer times by the summer-time difference.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

LocalDateTime FixedClock::ToLocal(int64_t epochSeconds) const {
  // The offset is added here and taken off in FromLocal, so the two undo each other: with 3600,
  // epoch 0 reads 01:00 and converts back to 3600 - 3600 = 0.
  return CivilFromSeconds(epochSeconds + offset_);
}

int64_t FixedClock::FromLocal(const LocalDateTime& l) const {
  return DaysFromCivil(l.year, l.month, l.day) * 86400 + l.hour * 3600 + l.minute * 60 + l.second -
         offset_;
}

// ---- The file ---------------------------------------------------------------------------------

std::string SerializeNotifications(const NotificationsFile& file) {
  const auto& channels = file.channels;
  const auto& scheduled = file.scheduled;
  nlohmann::json chans = nlohmann::json::array();
  for (const auto& c : channels) {
    chans.push_back({{"id", c.id},
                     {"name", c.name},
                     {"description", c.description},
                     {"importance", c.importance},
                     {"canBypassDnd", c.canBypassDnd},
                     {"canShowBadge", c.canShowBadge},
                     {"enableLights", c.enableLights},
                     {"enableVibration", c.enableVibration},
                     {"vibrationPattern", c.vibrationPattern},
                     {"lockScreenVisibility", c.lockScreenVisibility}});
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : scheduled) {
    const Notification& n = s.notification;
    // Only these fields of a notification are written; the others have their defaults again after
    // a reload. The fire time is stored both as local text and as epoch seconds, and the parser
    // requires both.
    list.push_back({{"id", s.id},
                    {"channel", s.channel},
                    {"title", n.title},
                    {"text", n.text},
                    {"fireTime", n.fireTime.ToIso()},
                    {"fireEpoch", s.fireEpoch},
                    {"smallIcon", n.smallIcon},
                    {"largeIcon", n.largeIcon},
                    {"repeatInterval", n.repeatIntervalSeconds}});
  }
  nlohmann::json doc = {{"format", "trovique-notifications"},
                        {"version", 1},
                        {"nextId", file.nextId},
                        {"channels", chans},
                        {"notifications", list}};
  // The list is left out when empty, and the parser takes a missing "shown" as an empty one.
  if (!file.shown.empty()) {
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& r : file.shown) shown.push_back({{"server", r.server}, {"id", r.serverId}});
    doc["shown"] = shown;
  }
  return doc.dump(2) + "\n";
}

std::string SerializeNotifications(const std::vector<NotificationChannel>& channels,
                                   const std::vector<ScheduledNotification>& scheduled,
                                   int nextId) {
  NotificationsFile file;
  file.channels = channels;
  file.scheduled = scheduled;
  file.nextId = nextId;
  return SerializeNotifications(file);
}

namespace {

// Builds everything in local variables and fills file only at the very end, so neither a false
// return nor an exception from the JSON library leaves it half changed.
bool ParseDocument(const std::string& text, NotificationsFile& file, std::string& error) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  const auto chans = doc.find("channels");
  const auto list = doc.find("notifications");
  const auto next = doc.find("nextId");
  if (chans == doc.end() || !chans->is_array() || list == doc.end() || !list->is_array() ||
      next == doc.end() || !next->is_number_integer()) {
    error = "missing \"channels\", \"notifications\" or \"nextId\"";
    return false;
  }
  // Identifiers stay far from the int limits, so counting on from them cannot overflow.
  constexpr int64_t kMaxId = 1'000'000'000;
  // The caller has to check first that v is an integer. An unsigned value too large for int64_t
  // turns negative in the conversion and so fails the lower bound.
  auto validId = [&](const nlohmann::json& v) {
    const int64_t id = v.get<int64_t>();
    return id >= 1 && id <= kMaxId;
  };
  if (!validId(*next)) {
    error = "\"nextId\" out of range";
    return false;
  }
  // A number given where a whole number is wanted, or one outside its range, makes the file bad:
  // never converted to an integer that cannot hold it.
  bool badNumber = false;
  // Reads an optional whole number. A bad one sets badNumber and yields the fallback, so parsing
  // goes on and the caller must test the flag afterwards; error keeps the first bad field's name.
  auto whole = [&](const nlohmann::json& o, const char* name, int64_t fallback, int64_t lo,
                   int64_t hi) -> int64_t {
    const auto it = o.find(name);
    if (it == o.end()) return fallback;
    const nlohmann::json& v = *it;
    // The JSON parser stores non-negative whole numbers as unsigned, so those are compared as
    // uint64_t, before a huge one could wrap to a negative. That branch skips lo, which is right
    // only while lo is zero or less, as in each call below.
    const bool fits = v.is_number_integer() &&
                      (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(hi)
                                              : v.get<int64_t>() >= lo && v.get<int64_t>() <= hi);
    if (!fits) {
      if (!badNumber) error = std::string("\"") + name + "\" is not a whole number in its range";
      badNumber = true;
      return fallback;
    }
    return v.get<int64_t>();
  };
  constexpr int64_t kInt = INT32_MAX;
  constexpr int64_t kLong = INT64_MAX;
  std::vector<NotificationChannel> cs;
  std::vector<ScheduledNotification> ns;
  int maxId = 0;
  for (const auto& c : *chans) {
    // contains has to come first: indexing a const JSON object with a missing key is undefined
    // behaviour.
    if (!c.is_object() || !c.contains("id") || !c["id"].is_string()) {
      error = "a channel without an identifier";
      return false;
    }
    NotificationChannel ch;
    ch.id = c["id"].get<std::string>();
    ch.name = c.value("name", "");
    ch.description = c.value("description", "");
    ch.importance = static_cast<int>(whole(c, "importance", 3, -kInt, kInt));
    ch.canBypassDnd = c.value("canBypassDnd", false);
    ch.canShowBadge = c.value("canShowBadge", false);
    ch.enableLights = c.value("enableLights", false);
    ch.enableVibration = c.value("enableVibration", false);
    if (const auto p = c.find("vibrationPattern"); p != c.end()) {
      if (!p->is_array()) {
        error = "\"vibrationPattern\" is not a list";
        return false;
      }
      for (const auto& step : *p) {
        // whole looks a value up by name, so each step is wrapped in a small object to get the
        // same range check and error text.
        const nlohmann::json one = {{"vibrationPattern", step}};
        ch.vibrationPattern.push_back(whole(one, "vibrationPattern", 0, 0, kLong));
      }
    }
    ch.lockScreenVisibility = static_cast<int>(whole(c, "lockScreenVisibility", 0, -kInt, kInt));
    cs.push_back(std::move(ch));
  }
  for (const auto& e : *list) {
    ScheduledNotification s;
    if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() ||
        !e.contains("fireEpoch") || !e["fireEpoch"].is_number_integer() ||
        !LocalDateTime::Parse(e.value("fireTime", ""), s.notification.fireTime)) {
      error = "a notification without an identifier or a fire time";
      return false;
    }
    if (!validId(e["id"])) {
      error = "a notification identifier out of range";
      return false;
    }
    s.id = e["id"].get<int>();
    s.fireEpoch = e["fireEpoch"].get<int64_t>();
    s.channel = e.value("channel", "");
    s.notification.title = e.value("title", "");
    s.notification.text = e.value("text", "");
    s.notification.smallIcon = e.value("smallIcon", "");
    s.notification.largeIcon = e.value("largeIcon", "");
    s.notification.repeatIntervalSeconds = whole(e, "repeatInterval", 0, 0, kLong);
    // The highest identifier seen sets a floor for nextId: a file with nextId 3 and a reminder 7
    // continues from 8.
    maxId = std::max(maxId, s.id);
    ns.push_back(std::move(s));
  }
  // Numbers refused by whole in either loop are turned into a failure here, before file is
  // touched.
  if (badNumber) return false;
  std::vector<ShownRecord> shown;
  if (const auto sh = doc.find("shown"); sh != doc.end()) {
    if (!sh->is_array()) {
      error = "\"shown\" is not a list";
      return false;
    }
    for (const auto& r : *sh) {
      if (!r.is_object() || !r.contains("id") || !r["id"].is_number_unsigned() ||
          r["id"].get<uint64_t>() > UINT32_MAX) {
        error = "a shown reminder without a usable identifier";
        return false;
      }
      shown.push_back({r.value("server", ""), r["id"].get<uint32_t>()});
    }
    // New records are appended, so the oldest are at the front: of 20 records the first 4 go.
    if (shown.size() > NotificationsFile::kMaxShown) {
      shown.erase(shown.begin(), shown.end() - NotificationsFile::kMaxShown);
    }
  }
  file.channels = std::move(cs);
  file.scheduled = std::move(ns);
  file.shown = std::move(shown);
  // Identifiers are never handed out twice, even from a hand-edited file.
  file.nextId = std::max(next->get<int>(), maxId + 1);
  return true;
}

}  // namespace

bool ParseNotifications(const std::string& text, NotificationsFile& file, std::string& error) {
#ifdef __cpp_exceptions
  // A field of the wrong type ("name": 5) makes the JSON library throw; that is a bad file too.
  try {
    return ParseDocument(text, file, error);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("a field of the wrong type (") + e.what() + ")";
    return false;
  }
#else
  return ParseDocument(text, file, error);
#endif
}

bool ParseNotifications(const std::string& text, std::vector<NotificationChannel>& channels,
                        std::vector<ScheduledNotification>& scheduled, int& nextId,
                        std::string& error) {
  // Parsing into a scratch value leaves the caller's vectors and nextId unchanged on failure.
  NotificationsFile file;
  if (!ParseNotifications(text, file, error)) return false;
  channels = std::move(file.channels);
  scheduled = std::move(file.scheduled);
  nextId = file.nextId;
  return true;
}

// ---- Local notifications ----------------------------------------------------------------------

LocalNotifications::LocalNotifications(std::string path, std::shared_ptr<Clock> clock, Log* log)
    : path_(std::move(path)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()),
      log_(log) {
  Read();
}

// Pass lock as false when the caller already holds the ScheduleLock. A second lock would open the
// lock file again, and flock would then wait for this process's own first descriptor without end.
void LocalNotifications::ReadAfresh(bool lock) {
  // Changes held for a batch are newer than the file: they stay.
  if (path_.empty() || unwritten_) return;
  // Cleared first because Read changes nothing when the file is missing, and a missing file has to
  // mean an empty schedule. nextId_ is kept, so counting does not start over.
  channels_.clear();
  scheduled_.clear();
  shown_.clear();
  Read(lock);
}

void LocalNotifications::Read(bool lock) {
  if (path_.empty()) return;
  // An empty path makes the guard lock nothing. Otherwise the lock lasts until Read returns, so it
  // also covers moving a bad file aside.
  ScheduleLock held(lock ? path_ : std::string());
  // Under the lock no other run is writing: what a crash left half-written can go.
  if (lock) RemoveLeftoverTemporaries(path_);
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // nothing scheduled yet
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  NotificationsFile file;
  if (ParseNotifications(ss.str(), file, error)) {
    channels_ = std::move(file.channels);
    scheduled_ = std::move(file.scheduled);
    shown_ = std::move(file.shown);
    nextId_ = file.nextId;
  } else {
    // Only reminders are lost. The bad file is kept aside for a look, not overwritten.
    in.close();
    const std::string aside = path_ + ".corrupt";
    // rename replaces an earlier file of that name, so only the latest bad file is kept.
    const bool kept = std::rename(path_.c_str(), aside.c_str()) == 0;
    if (log_) {
      log_->Error("Notifications file " + path_ + " is unreadable (" + error +
                  "); starting with no reminders" + (kept ? "; kept as " + aside : ""));
    }
  }
}

void LocalNotifications::Write(bool lock) {
  if (path_.empty()) return;
  // Inside a Hold the change stays in memory; the flag makes the last Release write it and keeps
  // ReadAfresh from overwriting it with the older file.
  if (holds_ > 0) {
    unwritten_ = true;
    return;
  }
  unwritten_ = false;
  ++writes_;
  ScheduleLock held(lock ? path_ : std::string());
  std::string error;
  NotificationsFile file;
  file.channels = channels_;
  file.scheduled = scheduled_;
  file.shown = shown_;
  file.nextId = nextId_;
  if (!WriteFileAtomically(path_, SerializeNotifications(file), error)) {
    if (log_) log_->Error("Notifications not saved: " + error);
  }
}

std::vector<ShownRecord> LocalNotifications::TakeShown() {
  // The lock spans reading, changing and writing, so another process that takes it cannot slip a
  // change in between that this write would lose.
  ScheduleLock held(path_);
  ReadAfresh(false);
  std::vector<ShownRecord> out;
  out.swap(shown_);
  // With nothing shown the file already matches, so no write is needed.
  if (!out.empty()) Write(false);
  return out;
}

int LocalNotifications::DeliverDue(
    const std::function<bool(const ScheduledNotification&, ShownRecord&)>& show) {
  ScheduleLock held(path_);
  ReadAfresh(false);
  const int64_t now = clock_->Now();
  // Copies, because the loop below erases from scheduled_ while it walks through the due ones.
  std::vector<ScheduledNotification> due;
  for (const auto& s : scheduled_) {
    if (s.fireEpoch <= now) due.push_back(s);
  }
  // Reminders with the same fire time keep the order in which they were scheduled.
  std::stable_sort(due.begin(), due.end(),
                   [](const auto& a, const auto& b) { return a.fireEpoch < b.fireEpoch; });
  int shown = 0;
  for (const auto& s : due) {
    ShownRecord record;
    // The reminder that failed and the later ones stay scheduled for the next call; those already
    // shown are still recorded and written below.
    if (!show(s, record)) break;
    shown_.push_back(std::move(record));
    if (shown_.size() > NotificationsFile::kMaxShown) shown_.erase(shown_.begin());
    // Found by identifier, since earlier erasures have shifted the positions. show must not change
    // this schedule itself: if the entry were gone, erase would be given end().
    scheduled_.erase(std::find_if(scheduled_.begin(), scheduled_.end(),
                                  [&](const ScheduledNotification& k) { return k.id == s.id; }));
    ++shown;
  }
  if (shown > 0) Write(false);
  return shown;
}

void LocalNotifications::Release() {
  // Holds nest, and only the Release that brings the count to zero writes, and then only if
  // something changed. A Release without a Hold is ignored.
  if (holds_ > 0 && --holds_ == 0 && unwritten_) Write();
}

int64_t LocalNotifications::Soonest() const {
  int64_t soonest = INT64_MAX;
  for (const auto& s : scheduled_) soonest = std::min(soonest, s.fireEpoch);
  return soonest;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it != channels_.end()) {
    // Registering an unchanged channel again, as at every start, costs no write.
    if (*it == channel) return;
    *it = channel;
  } else {
    channels_.push_back(channel);
  }
  Write();
}

int LocalNotifications::Schedule(const Notification& notification, const std::string& channelId) {
  // Checked before an identifier is drawn, so a refused call uses up no number and writes nothing.
  const bool known = std::any_of(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.id == channelId; });
  if (!known) {
    if (log_) log_->Error("No notification channel \"" + channelId + "\"");
    return -1;
  }
  ScheduledNotification s;
  s.id = nextId_++;
  s.channel = channelId;
  s.notification = notification;
  // The local time is fixed to an instant here. Due checks use that instant, so a later change of
  // time zone does not move the reminder.
  s.fireEpoch = clock_->FromLocal(notification.fireTime);
  scheduled_.push_back(std::move(s));
  Write();
  return scheduled_.back().id;
}

NotificationStatus LocalNotifications::Status(int id) const {
  for (const auto& s : scheduled_) {
    if (s.id == id) {
      // A reminder due exactly now already counts as delivered, matching the <= in DeliverDue and
      // CancelAllDisplayed.
      return s.fireEpoch > clock_->Now() ? NotificationStatus::Scheduled
                                         : NotificationStatus::Delivered;
    }
  }
  // Reached for identifiers never given out, but also for reminders that were cancelled or that
  // DeliverDue has shown and removed.
  return NotificationStatus::Unavailable;
}

void LocalNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  // nextId_ is not reset, so an identifier held from before cannot come to mean a new reminder.
  scheduled_.clear();
  Write();
}

void LocalNotifications::CancelAllDisplayed() {
  const int64_t now = clock_->Now();
  const auto before = scheduled_.size();
  scheduled_.erase(
      std::remove_if(scheduled_.begin(), scheduled_.end(),
                     [&](const ScheduledNotification& s) { return s.fireEpoch <= now; }),
      scheduled_.end());
  // Writes only when something was removed, so calling this with nothing displayed leaves the file
  // alone.
  if (scheduled_.size() != before) Write();
}

std::vector<ScheduledNotification> LocalNotifications::Pending() const {
  std::vector<ScheduledNotification> out;
  const int64_t now = clock_->Now();
  for (const auto& s : scheduled_) {
    if (s.fireEpoch > now) out.push_back(s);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a.fireEpoch < b.fireEpoch; });
  return out;
}

// ---- The lock ---------------------------------------------------------------------------------

ScheduleLock::ScheduleLock(const std::string& schedulePath) {
#ifndef __EMSCRIPTEN__
  if (schedulePath.empty()) return;
  const std::string lockPath = schedulePath + ".lock";
  // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would hold
  // the lock even after this guard had closed its own.
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;  // a directory we cannot write to: the write itself will say so
  // A signal can interrupt the wait, so it is tried again. On any other error the loop ends and
  // the caller goes on without the lock.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
#else
  (void)schedulePath;
#endif
}

ScheduleLock::~ScheduleLock() {
  // Closing the descriptor releases the lock. The .lock file itself stays: if it were deleted, a
  // waiting process and a newcomer could each lock a different file.
  if (fd_ >= 0) ::close(fd_);
}

// ---- Scripted ---------------------------------------------------------------------------------

void ScriptedNotifications::RegisterChannel(const NotificationChannel& channel) {
  // Recorded before the work is done, so a call that fails, such as Schedule on an unknown
  // channel, still shows up in the list.
  calls.push_back("RegisterChannel");
  LocalNotifications::RegisterChannel(channel);
}

int ScriptedNotifications::Schedule(const Notification& notification,
                                    const std::string& channelId) {
  calls.push_back("Schedule");
  return LocalNotifications::Schedule(notification, channelId);
}

NotificationStatus ScriptedNotifications::Status(int id) const {
  calls.push_back("Status");
  // The forced answer applies to any identifier, even one never scheduled.
  return forceStatus ? forcedStatus : LocalNotifications::Status(id);
}

void ScriptedNotifications::CancelAll() {
  calls.push_back("CancelAll");
  LocalNotifications::CancelAll();
}

void ScriptedNotifications::CancelAllDisplayed() {
  calls.push_back("CancelAllDisplayed");
  LocalNotifications::CancelAllDisplayed();
}

}  // namespace platform
