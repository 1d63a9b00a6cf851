/*
 * Keeps the newest kKeep lines in memory and, while echo is on, prints each new one to stderr.
 * Take hands over the kept lines and empties the buffer, so Contains searches only what came after
 * it.
 */
#include "platform/log.h"

#include <cstdio>

namespace platform {

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message:
      return "message";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "message";
}

void Log::Write(LogLevel level, std::string_view text) {
  if (echo_) {
    // A string_view need not end in a null, so its length goes along as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                 text.data());
  }
  if (lines_.size() >= kKeep) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::Take() {
  std::vector<LogLine> out(lines_.begin(), lines_.end());
  lines_.clear();
  return out;
}

bool Log::Contains(std::string_view text) const {
  for (const auto& l : lines_) {
    if (l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
