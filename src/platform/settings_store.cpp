/*
 * Keeps settings in an in-memory map and persists them as JSON text. Getters and setters touch
 * only the map; Save passes a copy of the whole map to a writer thread when the medium supports
 * it, and otherwise writes at once. That thread serializes the newest copy and writes it, and the
 * main thread learns the outcome through Poll or Flush. The map, the ranges and dirty_ belong to
 * the main thread and are used without a lock; mutex_ guards the handover. Loading first drains
 * the writer, then parses, keeps the good values and sets a damaged file aside.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform {

namespace {

constexpr const char* kAsideSuffix = ".corrupt-";
// Far beyond any store the game writes; a bigger file is not read into memory.
constexpr size_t kMaxFileSize = 16u << 20;

// Decodes each character to its code point, because the byte pattern alone does not show an
// overlong form. The bytes C3 A9 give n = 1 and cp = (3 << 6) | 0x29 = 0xE9, which passes; C0 80
// decodes to 0, below 0x80, and is refused.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

// The text a JSON reader gives back as `s`, the way the JSON library writes it.
void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// The shortest text that reads back as the same value.
size_t FormatNumber(char* buf, size_t size, const StoredValue& v, StoredValue::Type type) {
  if (type == StoredValue::Type::Int) {
    return static_cast<size_t>(std::to_chars(buf, buf + size, v.i).ptr - buf);
  }
  // "-0" would read back as the whole number 0, which has no sign.
  if (v.f == 0 && std::signbit(v.f)) return static_cast<size_t>(std::snprintf(buf, size, "-0.0"));
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return static_cast<size_t>(std::to_chars(buf, buf + size, v.f).ptr - buf);
#else
  // No floats in this standard library's to_chars (the browser's): nine digits read back exact.
  const int n = std::snprintf(buf, size, "%.9g", static_cast<double>(v.f));
  return n > 0 ? static_cast<size_t>(n) : 0;
#endif
}

// Applied when serializing, not when setting: a key that fails this still works in memory but is
// left out of the saved text.
bool Writable(std::string_view key) {
  return key.size() <= kMaxStoreKeyLength && ValidUtf8(key);
}

std::string Shown(std::string_view key) {
  std::string s;
  if (key.size() > 40) {
    s = "a key of " + std::to_string(key.size()) + " bytes beginning ";
    key = key.substr(0, 40);
  }
  s += '"';
  s.append(key);
  s += '"';
  return s;
}

std::string ShownValue(const nlohmann::json& v) {
  // The replace handler keeps dump from throwing on invalid UTF-8, so building a warning cannot
  // break off the load.
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > 40) s = s.substr(0, 40) + "...";
  return s;
}

}  // namespace

bool StoreMedium::WriteText(std::string_view, std::string& error) {
  error = "this medium writes no text";
  return false;
}

void SerializeStore(const StoreSnapshot& values, std::string& out) {
  out.clear();
  // The layout of the JSON library's two-space dump, so that the file reads the same as ever.
  const auto section = [&](StoredValue::Type type) {
    bool any = false;
    for (const auto& [k, v] : values) {
      // Each section skips the other type's values, so the map is walked once for floats and once
      // for ints. The separator depends on what was written, not on the position, so a skipped
      // entry leaves no stray comma.
      if (v.type != type || !Writable(k)) continue;
      if (type == StoredValue::Type::Float && !std::isfinite(v.f)) continue;
      out += any ? ",\n    " : "{\n    ";
      any = true;
      AppendQuoted(out, k);
      out += ": ";
      char num[32];
      out.append(num, FormatNumber(num, sizeof num, v, type));
    }
    out += any ? "\n  }" : "{}";
  };
  // The names come out in alphabetical order, as the JSON library sorts them. A section without
  // values is written as {}, because ParseStore refuses a text in which either one is missing.
  out += "{\n  \"floats\": ";
  section(StoredValue::Type::Float);
  out += ",\n  \"format\": \"trovique-store\",\n  \"ints\": ";
  section(StoredValue::Type::Int);
  out += ",\n  \"version\": 1\n}\n";
}

std::string SerializeStore(const StoreValues& values) {
  // The map iterates in key order, which gives the flat list the order a snapshot needs.
  StoreSnapshot flat(values.begin(), values.end());
  std::string out;
  SerializeStore(flat, out);
  return out;
}

bool ParseStore(std::string_view text, StoreValues& out, std::string& error,
                std::vector<std::string>* warnings) {
  // The last argument turns exceptions off; malformed text comes back as a discarded value
  // instead.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  const auto ints = doc.find("ints");
  const auto floats = doc.find("floats");
  if (ints == doc.end() || !ints->is_object() || floats == doc.end() || !floats->is_object()) {
    error = "missing \"ints\" or \"floats\"";
    return false;
  }
  // Filled separately and moved to out only at the end, so a text refused above leaves out
  // untouched.
  StoreValues values;
  const auto bad = [&](const std::string& key, const nlohmann::json& v, const char* why) {
    if (warnings) {
      warnings->push_back("Saved value " + Shown(key) + " " + why + " (read " + ShownValue(v) +
                          "); it reads as its default");
    }
  };
  for (auto it = ints->begin(); it != ints->end(); ++it) {
    const nlohmann::json& v = *it;
    if (it.key().size() > kMaxStoreKeyLength) {
      bad(it.key(), v, "has too long a key");
      continue;
    }
    // An unsigned number is compared as unsigned, so a huge one cannot wrap to a negative and slip
    // through. 2147483647 and -2147483648 fit; 2147483648 and 1.0 do not.
    const bool fits =
        v.is_number_integer() &&
        (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{INT32_MAX}
                                : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
    if (!fits) {
      bad(it.key(), v, "is not a whole number that fits in 32 bits");
      continue;
    }
    values[it.key()] = {StoredValue::Type::Int, static_cast<int32_t>(v.get<int64_t>()), 0};
  }
  for (auto it = floats->begin(); it != floats->end(); ++it) {
    const nlohmann::json& v = *it;
    if (it.key().size() > kMaxStoreKeyLength) {
      bad(it.key(), v, "has too long a key");
      continue;
    }
    // The ints are read first, so a key present in both sections keeps its whole number and the
    // float is dropped with a warning.
    if (values.count(it.key())) {
      bad(it.key(), v, "is stored as a whole number too");
      continue;
    }
    // Whole numbers are accepted here too, since a float such as 3.0 may be written as 3. The
    // section, not the spelling, decides the type. A value such as 1e39 is finite as a double but
    // beyond the largest float, so it is refused before the cast.
    const double d = v.is_number() ? v.get<double>() : 0.0;
    if (!v.is_number() || !std::isfinite(d) ||
        std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      bad(it.key(), v, "is not a finite single-precision number");
      continue;
    }
    values[it.key()] = {StoredValue::Type::Float, 0, static_cast<float>(d)};
  }
  out = std::move(values);
  return true;
}

// ---- The file -----------------------------------------------------------------------------

namespace {

// The whole file, never through a link; false with `error` when it is not a file one can read.
// `absent` when there is nothing at the path.
bool ReadStoreFile(const std::string& path, std::string& text, bool& absent, std::string& error) {
  absent = false;
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; the fstat below
  // then refuses anything but a regular file. Checking the open descriptor rather than the path
  // means the file checked is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      absent = true;
      return true;
    }
    error = errno == ELOOP ? std::string("it is a symbolic link, which is not followed")
                           : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = std::string("cannot read: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = "it is a folder";
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    ok = false;
  } else if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
    error = "it is too large (" + std::to_string(st.st_size) + " bytes)";
    ok = false;
  }
  text.clear();
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ok = false;
    } else if (n == 0) {
      // The size is checked again while reading, because the file may grow after fstat.
      break;
    } else if (text.size() + static_cast<size_t>(n) > kMaxFileSize) {
      error = "it is too large";
      ok = false;
    } else {
      text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool FileMedium::Load(StoreValues& out, std::string& error) {
  // State from an earlier load is cleared first, so that KeptAside, the warnings and the guard
  // describe this load alone.
  keptAside_.clear();
  warnings.clear();
  guarded_ = false;
  out.clear();
  // Temporary files of a write that a crash cut short are of no use to anyone.
  RemoveLeftoverTemporaries(path_);
  std::string text;
  bool absent = false;
  if (ReadStoreFile(path_, text, absent, error)) {
    if (absent) return true;  // a fresh installation
    if (ParseStore(text, out, error, &warnings)) {
      if (!warnings.empty()) {
        // The good values go on; the file as it was stays for a person to look at.
        keptAside_ = CopyAside(path_, kAsideSuffix, text);
        // When no copy can be made, the file itself is moved away, which also saves it from the
        // next write. Only if both fail is writing blocked.
        if (keptAside_.empty()) keptAside_ = MoveAside(path_, kAsideSuffix);
        guarded_ = keptAside_.empty();
      }
      return true;
    }
  }
  // Kept for a person to look at; an earlier one is never replaced.
  keptAside_ = MoveAside(path_, kAsideSuffix);
  // What could not be kept aside is not written over either.
  guarded_ = keptAside_.empty() && ::access(path_.c_str(), F_OK) == 0;
  out.clear();
  return false;
}

bool FileMedium::WriteText(std::string_view text, std::string& error) {
  // Set by Load and read here, possibly on the writer thread, without a lock. SettingsStore::Load
  // waits for the writer to go idle before it calls the medium, so the two do not overlap.
  if (guarded_) {
    error = "the file " + path_ + " could not be kept aside, so it is not written over";
    return false;
  }
  if (!dirMade_) {
    const auto slash = path_.rfind('/');
    // The condition on slash leaves out a bare file name and a file directly under the root, which
    // have no directory to make.
    if (slash != std::string::npos && slash > 0) EnsureDir(path_.substr(0, slash));
    dirMade_ = true;
  }
  if (file_.Write(text, error)) return true;
  dirMade_ = false;  // the folder may have gone: made again at the next try
  return false;
}

bool FileMedium::Save(const StoreValues& values, std::string& error) {
  return WriteText(SerializeStore(values), error);
}

// ---- The store ----------------------------------------------------------------------------

SettingsStore::SettingsStore(std::unique_ptr<StoreMedium> medium, Log* log)
    : medium_(medium ? std::move(medium) : std::make_unique<MemoryMedium>()), log_(log) {}

// Joins the writer after it has written any snapshot still pending. Values changed since the last
// save are not handed over here, so they are lost unless Save was called.
SettingsStore::~SettingsStore() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void SettingsStore::Load() {
  // The writer may still be using the medium; waiting here keeps it from working on the file while
  // the file is read, and lets the load see the last save.
  Flush();
  std::string error;
  values_.clear();
  const bool read = medium_->Load(values_, error);
  std::string where, aside;
  if (auto* f = dynamic_cast<FileMedium*>(medium_.get())) {
    where = " " + f->Path();
    aside = f->KeptAside();
  }
  if (!read) {
    values_.clear();
    if (log_) {
      if (!aside.empty()) where += " (kept aside as " + aside + ")";
      log_->Error("Saved progress could not be read" + where + ": " + error +
                  "; starting from defaults");
    }
  } else if (log_ && !medium_->warnings.empty()) {
    for (const std::string& w : medium_->warnings) log_->Warning(w);
    log_->Warning("Saved progress" + where + " had bad values; every other value is kept" +
                  (aside.empty() ? std::string() : "; the file as it was is kept as " + aside));
  }
  // A file with bad values is written again clean at the next save, or at the end of the run.
  dirty_ = read && !medium_->warnings.empty();
  for (auto& [key, v] : values_) {
    // Loaded values may lie outside the ranges set earlier. Correcting one makes the store dirty,
    // since the medium still holds the old number.
    const StoredValue before = v;
    Hold(key, v);
    if (before.i != v.i || before.f != v.f) dirty_ = true;
  }
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  // Types are not converted: a key holding a float yields the fallback here, even though HasKey
  // reports it.
  if (it == values_.end() || it->second.type != StoredValue::Type::Int) return fallback;
  return it->second.i;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredValue::Type::Float) return fallback;
  return it->second.f;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  StoredValue v{StoredValue::Type::Int, value, 0};
  Hold(key, v);
  // Looking up by string_view first means a std::string is built only for a new key. Assigning the
  // whole value also replaces the type, so a key that held a float becomes an int.
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), StoredValue{}).first;
  it->second = v;
  dirty_ = true;
}

// Moves an outside value to the nearer end: with a range of 0 to 10, 15 becomes 10 and -3 becomes
// 0. A key without a range, or whose range is for the other type, is left alone. Callers compare
// the value before and after to see whether it changed.
void SettingsStore::Hold(std::string_view key, StoredValue& v) {
  if (ranges_.empty()) return;
  const auto r = ranges_.find(key);
  if (r == ranges_.end() || r->second.type != v.type) return;
  const double read = v.type == StoredValue::Type::Int ? v.i : static_cast<double>(v.f);
  if (read >= r->second.min && read <= r->second.max) return;
  const double used = read < r->second.min ? r->second.min : r->second.max;
  const auto text = [&](double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v.type == StoredValue::Type::Int ? "%.0f" : "%g", d);
    return std::string(buf);
  };
  if (log_) {
    log_->Warning("Stored value " + Shown(key) + " is " + text(read) + ", outside " +
                  text(r->second.min) + " to " + text(r->second.max) + "; using " + text(used));
  }
  if (v.type == StoredValue::Type::Int) {
    // The cast drops any fraction, so the bounds of an Int range should be whole numbers within 32
    // bits.
    v.i = static_cast<int32_t>(used);
  } else {
    v.f = static_cast<float>(used);
  }
}

void SettingsStore::SetRanges(std::vector<StoreRange> ranges) {
  ranges_.clear();
  for (StoreRange& r : ranges) {
    // Copied before r is moved from, because the map needs the key and the range keeps its own.
    // The new list replaces the old one entirely, and the later of two ranges for one key wins.
    std::string key = r.key;
    ranges_[std::move(key)] = std::move(r);
  }
  for (auto& [key, v] : values_) {
    const StoredValue before = v;
    Hold(key, v);
    if (before.i != v.i || before.f != v.f) dirty_ = true;  // written in range at the next save
  }
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  // JSON has no way to write infinity or NaN. The earlier value of the key stays as it was.
  if (!std::isfinite(value)) {
    if (log_) log_->Warning("Not storing a value that is not a finite number under " + Shown(key));
    return;
  }
  StoredValue v{StoredValue::Type::Float, 0, value};
  Hold(key, v);
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), StoredValue{}).first;
  it->second = v;
  dirty_ = true;
}

bool SettingsStore::Save() {
  ++saveCount_;
  // The count and the hook cover every request, including those a batch merges. The hook runs
  // before anything is written or handed over.
  if (saveHook_) saveHook_(saveCount_);
  if (batchDepth_ > 0) {
    batchedSave_ = true;
    // Inside a batch, true means only that the request was noted; the write follows when the
    // outermost batch closes.
    return true;
  }
  return Commit();
}

bool SettingsStore::Commit() {
  if (!medium_->WritesInBackground()) {
    std::string error;
    const bool ok = medium_->Save(values_, error);
    // dirty_ stays set after a failure here, so the unsaved state remains visible to the caller.
    lastFailed_ = !ok;
    if (!ok) {
      if (log_) log_->Error("Saving progress failed: " + error);
      return false;
    }
    dirty_ = false;
    return true;
  }
  // Collects the result of earlier writes first. Poll sets dirty_ after a failure, and the
  // snapshot handed over next contains those values again, so clearing the flag must come last.
  Poll();
  HandToWriter();
  dirty_ = false;
  return true;
}

void SettingsStore::HandToWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a snapshot the writer has not taken yet. Resizing and assigning in place reuses
    // the string buffers of earlier saves.
    pending_.resize(values_.size());
    size_t i = 0;
    for (const auto& [key, value] : values_) {
      pending_[i].first.assign(key);
      pending_[i].second = value;
      ++i;
    }
    // Raised under the lock before the thread may exist. A writer that starts late, or misses the
    // notification, still sees the new number in its wait condition.
    ++asked_;
  }
  if (!writer_.joinable()) {
    // The writer takes no signals: a quit signal must reach the main thread, whose waits it ends.
    sigset_t all, old;
    sigfillset(&all);
    // A new thread inherits the signal mask of its creator, so everything is blocked just for the
    // creation and the old mask is restored right after.
    pthread_sigmask(SIG_SETMASK, &all, &old);
    writer_ = std::thread([this] { WriterLoop(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  wake_.notify_one();
}

// Runs on the writer thread, holding mutex_ except while it serializes and writes, so a save does
// not wait for the disk. taken is the number of the last snapshot picked up: if asked_ goes from 1
// to 3 during a write, the next round sets taken to 3 and the second snapshot is never written.
void SettingsStore::WriterLoop() {
  StoreSnapshot writing;
  std::string text;
  uint64_t taken = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || asked_ != taken; });
    if (asked_ == taken) break;  // stopping, with nothing left to write
    // Only the newest snapshot is written: it holds every write of the ones before it.
    taken = asked_;
    // Swapping hands the old buffers back to pending_ for the next save to fill.
    writing.swap(pending_);
    lock.unlock();
    SerializeStore(writing, text);
    std::string error;
    const bool ok = medium_->WriteText(text, error);
    lock.lock();
    const bool wasFailing = lastFailed_.load();
    lastFailed_ = !ok;
    if (!ok) writerError_ = std::move(error);
    // A success is worth reporting only when it follows a failure; a run of good saves leaves Poll
    // nothing to do.
    if (!ok || wasFailing) unreported_ = true;
    written_ = taken;
    done_.notify_all();
  }
}

bool SettingsStore::Flush() {
  if (writer_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    // written_ advances after a failed attempt as well, so this wait ends even when the disk
    // refuses. It covers only saves already asked for: changed values without a Save, or a save
    // held back by an open batch, are not written.
    done_.wait(lock, [&] { return written_ == asked_; });
  }
  Poll();
  return !lastFailed_;
}

void SettingsStore::Poll() {
  if (!writer_.joinable()) return;
  std::string error;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!unreported_) return;
    unreported_ = false;
    failed = lastFailed_;
    // Taken out under the lock, so that logging below happens without holding up the writer.
    error.swap(writerError_);
  }
  if (failed) {
    dirty_ = true;  // the end of the run tries again, if no save comes before
    // Only the first failure of a streak is logged. reportedFailing_ stays set until a write
    // succeeds, which then logs the recovery once.
    if (log_ && !reportedFailing_) {
      log_->Error("Saving progress failed: " + error + "; trying again at the next save");
    }
    reportedFailing_ = true;
  } else if (reportedFailing_) {
    reportedFailing_ = false;
    if (log_) log_->Message("Progress saved again after a failed save");
  }
}

// Empties memory only; the medium keeps its values until the next save. The ranges stay in force.
void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

SaveBatch::~SaveBatch() {
  // With nested batches the depth drops from 2 to 1 here and nothing is written; only the step to
  // 0 commits, and only if a save was asked for.
  if (--store_.batchDepth_ > 0 || !store_.batchedSave_) return;
  store_.batchedSave_ = false;
  // Commit rather than Save, because the requests were already counted and passed to the hook.
  store_.Commit();  // the saves asked for inside the batch, as one
}

bool EnsureDir(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = dir.rfind('/');
  // Makes missing parents first: for /a/b/c it goes back to /a/b, and so on until one exists. The
  // result is not needed, since the mkdir below fails if the parent is still missing.
  if (slash != std::string::npos && slash > 0) EnsureDir(dir.substr(0, slash));
  // EEXIST counts as success because another process may make the directory between the stat and
  // this call.
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DataDirPath() {
  std::string base;
  // Only absolute paths are accepted; an empty or relative value falls through to the next source,
  // so the store does not depend on the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h == '/') {
    base = std::string(h) + "/.local/share";
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') {
    // HOME unset: the account's home. Never a shared directory such as /tmp, where another
    // user could have made the directory (or links in it) first.
    base = std::string(pw->pw_dir) + "/.local/share";
  } else {
    return {};
  }
  return base + "/trovique";
}

std::string DefaultDataDir() {
  std::string dir = DataDirPath();
  if (!dir.empty()) EnsureDir(dir);
  return dir;
}

}  // namespace platform
