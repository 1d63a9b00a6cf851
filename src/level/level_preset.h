#pragma once
// The tuning of one level.
namespace level {

struct LevelPreset {
  float spawnFrequency = 1;  // seconds between spawns
  float spawnSpeed = 1;      // downward speed given at release
  float fallSpeed = 6;       // carried; nothing reads it
  float time = 30;           // duration in seconds before the movement-speed cut
};

}  // namespace level
