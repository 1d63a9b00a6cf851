#pragma once
// The engine's log: message, warning, error; to stderr and kept in memory for tests and drivers.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Message(std::string_view text) { Write(LogLevel::Message, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Every line since the last Take (at most kKeep are kept).
  std::vector<LogLine> Take();
  const std::deque<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void SetEcho(bool echo) { echo_ = echo; }

  static constexpr size_t kKeep = 2000;

 private:
  std::deque<LogLine> lines_;
  bool echo_ = true;
};

const char* LevelName(LogLevel level);

}  // namespace platform
