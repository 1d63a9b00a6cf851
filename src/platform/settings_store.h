#pragma once
// The persistent key-value store: 32-bit ints and floats under case-sensitive keys.
// Reads see every write at once; Save makes every write so far permanent.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Log;

struct StoredValue {
  enum class Type : uint8_t { Int, Float };
  Type type = Type::Int;
  int32_t i = 0;
  float f = 0;
};
using StoreValues = std::map<std::string, StoredValue, std::less<>>;

// Where the values live between runs.
class StoreMedium {
 public:
  virtual ~StoreMedium() = default;
  // Fills `out`; false with `error` when what is there cannot be read (it is then kept aside).
  virtual bool Load(StoreValues& out, std::string& error) = 0;
  virtual bool Save(const StoreValues& values, std::string& error) = 0;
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

// One JSON file, mode 0600. Save writes a temporary file, flushes it and renames it over the old
// one, so a crash never leaves a half-written file. An unreadable or corrupt file is renamed to
// "<file>.corrupt-<n>" and play starts from defaults.
class FileMedium : public StoreMedium {
 public:
  explicit FileMedium(std::string path) : path_(std::move(path)) {}
  bool Load(StoreValues& out, std::string& error) override;
  bool Save(const StoreValues& values, std::string& error) override;
  const std::string& Path() const { return path_; }
  // The file kept aside by the last Load, if any.
  const std::string& KeptAside() const { return keptAside_; }

 private:
  std::string path_;
  std::string keptAside_;
};

std::string SerializeStore(const StoreValues& values);
bool ParseStore(std::string_view text, StoreValues& out, std::string& error);

class SettingsStore {
 public:
  explicit SettingsStore(std::unique_ptr<StoreMedium> medium = nullptr, Log* log = nullptr);
  // Loads from the medium; an unreadable medium is reported on the log and starts empty.
  void Load();

  int32_t GetInt(std::string_view key, int32_t fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool HasKey(std::string_view key) const { return values_.count(key) != 0; }
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  bool Save();
  void DeleteAll();
  bool Dirty() const { return dirty_; }
  // Whether the latest Save could not make the values permanent (false before any Save).
  bool LastSaveFailed() const { return lastSaveFailed_; }
  const StoreValues& Values() const { return values_; }
  StoreMedium* Medium() const { return medium_.get(); }
  void SetLog(Log* log) { log_ = log; }

 private:
  std::unique_ptr<StoreMedium> medium_;
  Log* log_;
  StoreValues values_;
  bool dirty_ = false;
  bool lastSaveFailed_ = false;
};

// $XDG_DATA_HOME/trovique, else ~/.local/share/trovique; created when missing. Without a home
// directory to be found it is empty: the caller keeps the store in memory.
std::string DefaultDataDir();
// The same path, without creating it.
std::string DataDirPath();
bool EnsureDir(const std::string& dir);
// Writes a temporary file next to `path`, flushes it and renames it over `path` (mode 0600),
// so that a crash never leaves a half-written file.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error);

}  // namespace platform
