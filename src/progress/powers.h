#pragma once
// What each bought level of a power gives in a level. The piece uses it, and the menu shows it,
// so both read it here.
namespace progress {

inline constexpr int kShotsPerShootingLevel = 2;
inline constexpr int kHitsPerShieldLevel = 2;
inline constexpr float kImitationSecondsPerLevel = 3;

inline int TriangleShots(int shootingLevel) {
  return kShotsPerShootingLevel * shootingLevel;
}
inline int ShieldHits(int shieldLevel) {
  return kHitsPerShieldLevel * shieldLevel;
}
inline float ImitationSeconds(int imitationLevel) {
  return kImitationSecondsPerLevel * static_cast<float>(imitationLevel);
}

}  // namespace progress
