/*
 * Builds the list of level tunings from JSON text and falls back to compiled-in values wherever
 * the text cannot be used. LoadLevelPresets fetches the asset and hands it to ParseLevelPresets,
 * which lets ReadEntry replace one record at a time, with ReadField checking the numbers. A
 * failure does not stop the load: its reason is passed up as a string, gains the file and entry
 * name, and ends as one line in the log.
 */
#include "level/level_tunings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/log.h"

namespace level {

// ParseLevelPresets copies this list and then writes by index up to kLevelCount with no bounds
// check, so the table must hold at least that many rows.
const std::vector<LevelPreset>& DefaultLevelPresets() {
  // spawnFrequency, spawnSpeed, fallSpeed, time. See docs/levels.md for the reasoning.
  static const std::vector<LevelPreset> kDefaults = {
      {1.00f, 6, 6, 30}, {0.90f, 6, 6, 35}, {0.82f, 6, 6, 40}, {0.74f, 6, 6, 45}, {0.66f, 6, 6, 50},
      {0.86f, 6, 6, 40}, {0.78f, 6, 6, 45}, {0.70f, 6, 6, 50}, {0.63f, 6, 6, 55}, {0.57f, 6, 6, 60},
      {0.76f, 6, 6, 45}, {0.68f, 6, 6, 50}, {0.61f, 6, 6, 55}, {0.55f, 6, 6, 60}, {0.50f, 6, 6, 70},
  };
  return kDefaults;
}

namespace {

std::string EntryName(std::string_view file, size_t index) {
  return "assets/" + std::string(file) + ": entry " + std::to_string(index) + " (level " +
         std::to_string(index + 1) + ")";
}

// Reads one number field; false with a reason when it is absent, not a number or out of range.
bool ReadField(const nlohmann::json& entry, const char* name, float lo, float hi, float& out,
               std::string& why) {
  auto it = entry.find(name);
  if (it == entry.end()) {
    why = "\"" + std::string(name) + "\" is missing";
    return false;
  }
  if (!it->is_number()) {
    why = "\"" + std::string(name) + "\" is not a number";
    return false;
  }
  // Checked as a double before it is narrowed, so a value such as 1e300 is refused here and never
  // overflows the float.
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) {
    why = "\"" + std::string(name) + "\" is " + it->dump() + ", outside " +
          nlohmann::json(lo).dump() + " to " + nlohmann::json(hi).dump();
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadEntry(const nlohmann::json& entry, size_t index, LevelPreset& out, std::string& why) {
  if (!entry.is_object()) {
    why = "not an object";
    return false;
  }
  // The number is optional, but when present it must match the entry's place, which catches
  // reordered records: the third entry (index 2) must say 3, and 3.0 fails because it is not an
  // integer.
  if (auto it = entry.find("level"); it != entry.end()) {
    if (!it->is_number_integer() || it->get<long long>() != static_cast<long long>(index + 1)) {
      why = "\"level\" is " + it->dump() + ", expected " + std::to_string(index + 1);
      return false;
    }
  }
  // Filled as a local copy, so a bad later field leaves the caller's record untouched and the
  // level keeps its whole default, not a mix of both.
  LevelPreset p;
  if (!ReadField(entry, "spawnFrequency", kMinSpawnFrequency, kMaxSpawnFrequency, p.spawnFrequency,
                 why))
    return false;
  if (!ReadField(entry, "spawnSpeed", 0.1f, 100, p.spawnSpeed, why)) return false;
  if (!ReadField(entry, "fallSpeed", 0, 100, p.fallSpeed, why)) return false;
  if (!ReadField(entry, "time", kMinLevelTime, kMaxLevelTime, p.time, why)) return false;
  out = p;
  return true;
}

}  // namespace

bool ParseLevelPresets(std::string_view json, std::string_view fileName,
                       std::vector<LevelPreset>& out, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  // The defaults go in first, so every early return and every skipped entry below still leaves a
  // complete list.
  out = DefaultLevelPresets();
  const std::string file = "assets/" + std::string(fileName);
  // The final false turns exceptions off; broken text comes back as a discarded value instead.
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back(file + ": not valid JSON; every level uses its built-in tuning");
    return false;
  }
  const nlohmann::json* levels = nullptr;
  if (doc.is_object()) {
    auto it = doc.find("levels");
    if (it != doc.end() && it->is_array()) levels = &*it;
  }
  if (!levels) {
    errors.push_back(file + ": no \"levels\" array; every level uses its built-in tuning");
    return false;
  }
  const size_t n = levels->size();
  // Counts the expected levels, not the array's: with 12 entries, levels 13 to 15 are each
  // reported as missing.
  for (size_t i = 0; i < static_cast<size_t>(kLevelCount); ++i) {
    if (i >= n) {
      errors.push_back(EntryName(fileName, i) + ": missing; it uses its built-in tuning");
      continue;
    }
    std::string why;
    if (!ReadEntry((*levels)[i], i, out[i], why)) {
      errors.push_back(EntryName(fileName, i) + ": " + why + "; it uses its built-in tuning");
    }
  }
  if (n > static_cast<size_t>(kLevelCount)) {
    errors.push_back(file + ": " + std::to_string(n) + " entries, only the first " +
                     std::to_string(kLevelCount) + " are used");
  }
  // The caller's list may already hold lines, so success means that it did not grow. Surplus
  // entries make this false too, although every level was read.
  return errors.size() == before;
}

std::vector<LevelPreset> LoadLevelPresets(platform::Log& log) {
  std::vector<LevelPreset> presets;
  std::vector<std::string> errors;
  if (auto text = platform::Asset(kLevelsFile)) {
    // The result can be ignored: the list is complete either way, and the errors are logged below.
    ParseLevelPresets(*text, kLevelsFile, presets, errors);
  } else {
    presets = DefaultLevelPresets();
    errors.push_back(std::string("assets/") + kLevelsFile +
                     ": missing; every level uses its built-in tuning");
  }
  for (const std::string& e : errors) log.Error(e);
  return presets;
}

}  // namespace level
