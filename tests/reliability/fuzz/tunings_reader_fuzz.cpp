// The level tunings' reader: any bytes in, no fault, and always a full set of usable levels.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/level_tunings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<level::LevelPreset> presets;
  std::vector<std::string> errors;
  level::ParseLevelPresets(text, "levels.json", presets, errors);
  if (presets.size() != level::DefaultLevelPresets().size()) std::abort();
  for (const auto& p : presets) {
    if (!std::isfinite(p.spawnFrequency) || !std::isfinite(p.spawnSpeed) ||
        !std::isfinite(p.time)) {
      std::abort();
    }
  }
  return 0;
}
