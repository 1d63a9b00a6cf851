#pragma once
// The 15 level tunings: read from assets/levels.json, checked, with built-in defaults for a
// broken file or entry.
#include <string>
#include <string_view>
#include <vector>

#include "level/level_preset.h"

namespace platform {
class Log;
}

namespace level {

inline constexpr int kLevelCount = 15;  // level 15 is the last
inline constexpr const char* kLevelsFile = "levels.json";

// Limits a record must keep. Five movement-speed upgrades take 15 s off, and a level keeps at
// least 15 s of play after them.
inline constexpr float kMinLevelTime = 30;
inline constexpr float kMaxLevelTime = 600;
inline constexpr float kMinSpawnFrequency = 0.3f;
inline constexpr float kMaxSpawnFrequency = 5;

// The designed curve, the same as assets/levels.json.
const std::vector<LevelPreset>& DefaultLevelPresets();

// Parses `json` (named `fileName` in messages) into exactly kLevelCount records. A record that is
// missing or bad takes its default; an unreadable file gives every default. Each problem adds one
// line to `errors`, naming the file and the entry. True when there was none.
bool ParseLevelPresets(std::string_view json, std::string_view fileName,
                       std::vector<LevelPreset>& out, std::vector<std::string>& errors);

// The scene's tunings from the embedded assets/levels.json; problems go to the log as errors.
std::vector<LevelPreset> LoadLevelPresets(platform::Log& log);

}  // namespace level
