#pragma once
// Shared by the reliability tests: how long a run is (short in ./test, long when asked through the
// environment), a scratch folder, and reading the store file the way the game does.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "support/temp_dir.h"

namespace reliability {

namespace fs = std::filesystem;

// A count from the environment (the long forms), else the short form's.
inline long Count(const char* name, long shortForm) {
  const char* v = std::getenv(name);
  if (!v || !*v) return shortForm;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return (end && *end == '\0' && n > 0) ? n : shortForm;
}

using testing_support::TempDir;

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The program sits next to the test programs in the build directory.
inline std::string ProgramPath() {
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return (fs::path(std::string(self, static_cast<size_t>(n))).parent_path() / "trovique").string();
}

}  // namespace reliability
