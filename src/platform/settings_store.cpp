#include "platform/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace platform {

std::string SerializeStore(const StoreValues& values) {
  nlohmann::json ints = nlohmann::json::object();
  nlohmann::json floats = nlohmann::json::object();
  for (const auto& [k, v] : values) {
    if (v.type == StoredValue::Type::Int) {
      ints[k] = v.i;
    } else {
      floats[k] = v.f;
    }
  }
  nlohmann::json doc = {
      {"format", "trovique-store"}, {"version", 1}, {"ints", ints}, {"floats", floats}};
  return doc.dump(2) + "\n";
}

bool ParseStore(std::string_view text, StoreValues& out, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  StoreValues values;
  const auto ints = doc.find("ints");
  const auto floats = doc.find("floats");
  if (ints == doc.end() || !ints->is_object() || floats == doc.end() || !floats->is_object()) {
    error = "missing \"ints\" or \"floats\"";
    return false;
  }
  for (auto it = ints->begin(); it != ints->end(); ++it) {
    if (!it->is_number_integer()) {
      error = "value of \"" + it.key() + "\" is not an integer";
      return false;
    }
    const auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
      error = "value of \"" + it.key() + "\" is out of range";
      return false;
    }
    values[it.key()] = {StoredValue::Type::Int, static_cast<int32_t>(v), 0};
  }
  for (auto it = floats->begin(); it != floats->end(); ++it) {
    if (!it->is_number()) {
      error = "value of \"" + it.key() + "\" is not a number";
      return false;
    }
    values[it.key()] = {StoredValue::Type::Float, 0, it->get<float>()};
  }
  out = std::move(values);
  return true;
}

bool FileMedium::Load(StoreValues& out, std::string& error) {
  keptAside_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) return true;  // a fresh installation
    error = std::string("cannot open: ") + std::strerror(errno);
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.bad() && ParseStore(ss.str(), out, error)) return true;
    if (in.bad()) error = "cannot read the file";
  }
  // Keep the bad file for a person to look at; never overwrite an earlier one.
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path_ + ".corrupt-" + std::to_string(n);
    struct stat st {};
    if (::stat(aside.c_str(), &st) == 0) continue;
    if (std::rename(path_.c_str(), aside.c_str()) == 0) keptAside_ = aside;
    break;
  }
  out.clear();
  return false;
}

bool FileMedium::Save(const StoreValues& values, std::string& error) {
  const auto slash = path_.rfind('/');
  if (slash != std::string::npos) EnsureDir(path_.substr(0, slash));
  return WriteFileAtomically(path_, SerializeStore(values), error);
}

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error) {
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + tmp + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::string("write failed: ") + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = std::string("flush failed: ") + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::string("rename failed: ") + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

SettingsStore::SettingsStore(std::unique_ptr<StoreMedium> medium, Log* log)
    : medium_(medium ? std::move(medium) : std::make_unique<MemoryMedium>()), log_(log) {}

void SettingsStore::Load() {
  std::string error;
  values_.clear();
  if (!medium_->Load(values_, error)) {
    values_.clear();
    if (log_) {
      std::string where;
      if (auto* f = dynamic_cast<FileMedium*>(medium_.get())) {
        where = " " + f->Path();
        if (!f->KeptAside().empty()) where += " (kept aside as " + f->KeptAside() + ")";
      }
      log_->Error("Saved progress could not be read" + where + ": " + error +
                  "; starting from defaults");
    }
  }
  dirty_ = false;
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredValue::Type::Int) return fallback;
  return it->second.i;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || it->second.type != StoredValue::Type::Float) return fallback;
  return it->second.f;
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), StoredValue{}).first;
  it->second = {StoredValue::Type::Int, value, 0};
  dirty_ = true;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), StoredValue{}).first;
  it->second = {StoredValue::Type::Float, 0, value};
  dirty_ = true;
}

bool SettingsStore::Save() {
  std::string error;
  if (!medium_->Save(values_, error)) {
    if (log_) log_->Error("Saving progress failed: " + error);
    lastSaveFailed_ = true;
    return false;
  }
  dirty_ = false;
  lastSaveFailed_ = false;
  return true;
}

void SettingsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool EnsureDir(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = dir.rfind('/');
  if (slash != std::string::npos && slash > 0) EnsureDir(dir.substr(0, slash));
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DataDirPath() {
  std::string base;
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
