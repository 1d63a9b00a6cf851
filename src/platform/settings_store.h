#pragma once
// The persistent key-value store: 32-bit ints and floats under case-sensitive keys.
// Reads see every write at once; Save makes every write so far permanent.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"

namespace platform {

class Log;

struct StoredValue {
  enum class Type : uint8_t { Int, Float };
  Type type = Type::Int;
  int32_t i = 0;
  float f = 0;
};
using StoreValues = std::map<std::string, StoredValue, std::less<>>;
// The values in key order, as a save hands them to the writer: a flat list whose strings keep
// their buffers from one save to the next.
using StoreSnapshot = std::vector<std::pair<std::string, StoredValue>>;

// Where the values live between runs.
class StoreMedium {
 public:
  virtual ~StoreMedium() = default;
  // Fills `out`; false with `error` when what is there cannot be read at all (it is then kept
  // aside). Values that are there but bad are left out, each with a line in `warnings`.
  virtual bool Load(StoreValues& out, std::string& error) = 0;
  virtual bool Save(const StoreValues& values, std::string& error) = 0;
  // A medium that can take the serialized text from another thread gets a writer thread.
  virtual bool WritesInBackground() const { return false; }
  virtual bool WriteText(std::string_view text, std::string& error);

  std::vector<std::string> warnings;  // from the last Load
};

// Keeps nothing between runs; for tests.
class MemoryMedium : public StoreMedium {
 public:
  bool Load(StoreValues& out, std::string&) override {
    out = saved;
    return true;
  }
  bool Save(const StoreValues& values, std::string&) override {
    saved = values;
    ++saves;
    return true;
  }
  StoreValues saved;
  int saves = 0;
};

// One JSON file, mode 0600, replaced atomically (atomic_file.h) at each save. A file that cannot
// be read at all is moved to "<file>.corrupt-<n>" and play starts from defaults; a file with
// some bad values keeps its good ones, and a copy of it as it was goes to "<file>.corrupt-<n>".
// Nothing kept aside is ever replaced.
class FileMedium : public StoreMedium {
 public:
  explicit FileMedium(std::string path) : path_(std::move(path)), file_(path_) {}
  bool Load(StoreValues& out, std::string& error) override;
  bool Save(const StoreValues& values, std::string& error) override;
  bool WritesInBackground() const override { return true; }
  bool WriteText(std::string_view text, std::string& error) override;
  const std::string& Path() const { return path_; }
  // The file kept aside by the last Load, if any.
  const std::string& KeptAside() const { return keptAside_; }

 private:
  std::string path_;
  AtomicFile file_;
  std::string keptAside_;
  bool guarded_ = false;  // a bad file that could not be kept aside is not written over
  bool dirMade_ = false;
};

std::string SerializeStore(const StoreValues& values);
// The same text, into `out` (cleared first). Non-finite floats are left out.
void SerializeStore(const StoreSnapshot& values, std::string& out);
// False with `error` when the text is not the store's format at all. A value of the wrong type
// or out of range is left out and named in `warnings` (when given), the others are kept.
bool ParseStore(std::string_view text, StoreValues& out, std::string& error,
                std::vector<std::string>* warnings = nullptr);
// Keys longer than this are not kept: no key of the game comes near it.
inline constexpr size_t kMaxStoreKeyLength = 256;

// The range the values of one key are held to. The game gives its keys' ranges (a value found
// outside, in the file or in a write, is brought to the nearest end of it with one warning).
struct StoreRange {
  std::string key;
  StoredValue::Type type = StoredValue::Type::Int;
  double min = 0, max = 0;
};

class SettingsStore {
 public:
  explicit SettingsStore(std::unique_ptr<StoreMedium> medium = nullptr, Log* log = nullptr);
  // Finishes every save already asked for.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Loads from the medium; an unreadable medium is reported on the log and starts empty.
  void Load();

  int32_t GetInt(std::string_view key, int32_t fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool HasKey(std::string_view key) const { return values_.count(key) != 0; }
  void SetInt(std::string_view key, int32_t value);
  // A value that is not finite is not stored (a warning names the key).
  void SetFloat(std::string_view key, float value);
  // Makes every write so far permanent. With a file, the values are handed to a writer thread
  // that writes them atomically (later saves replace one still waiting), so the caller never
  // waits on the disk; false only when a synchronous medium refused. A failed write is reported
  // on the log and made good by the next save.
  bool Save();
  // Waits until every save asked for has reached the medium; false when the last write failed.
  bool Flush();
  // Whether the last write that was carried out failed (and no later one has succeeded).
  bool LastSaveFailed() const { return lastFailed_.load(); }
  // Reports on the log what the writer thread found since the last call; the engine calls it
  // every frame, on the main thread.
  void Poll();
  void DeleteAll();
  // Holds these keys to their ranges from now on, the values already there included.
  void SetRanges(std::vector<StoreRange> ranges);
  bool Dirty() const { return dirty_; }
  const StoreValues& Values() const { return values_; }
  StoreMedium* Medium() const { return medium_.get(); }
  void SetLog(Log* log) { log_ = log; }
  // Called at the start of every Save with how many there have been (test hooks: a kill between
  // two saves).
  void SetSaveHook(std::function<void(int)> hook) { saveHook_ = std::move(hook); }

 private:
  friend class SaveBatch;
  bool Commit();
  // `v` brought into its key's range, with the warning when it was outside.
  void Hold(std::string_view key, StoredValue& v);
  void HandToWriter();
  void WriterLoop();
  void Report(bool ok, const std::string& error);

  std::unique_ptr<StoreMedium> medium_;
  Log* log_;
  StoreValues values_;
  std::map<std::string, StoreRange, std::less<>> ranges_;
  bool dirty_ = false;
  int batchDepth_ = 0;
  bool batchedSave_ = false;
  int saveCount_ = 0;
  std::function<void(int)> saveHook_;

  // The writer thread and what it shares with the main thread, under mutex_.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  StoreSnapshot pending_;
  uint64_t asked_ = 0, written_ = 0;
  bool stop_ = false;
  bool unreported_ = false;
  std::string writerError_;
  std::atomic<bool> lastFailed_{false};
  bool reportedFailing_ = false;
};

// Saves asked for while a batch is open become one save when the outermost batch closes, so
// that writes which belong together reach the medium together or not at all.
class SaveBatch {
 public:
  explicit SaveBatch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

 private:
  SettingsStore& store_;
};

// $XDG_DATA_HOME/trovique, else ~/.local/share/trovique; created when missing. Without a home
// directory to be found it is empty: the caller keeps the store in memory.
std::string DefaultDataDir();
// The same path, without creating it.
std::string DataDirPath();
bool EnsureDir(const std::string& dir);

}  // namespace platform
