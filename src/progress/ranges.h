#pragma once
// The range of every stored key that has one, in one place: the store holds its values to them
// (a value found outside, in the file or in a write, is brought in with one warning naming the
// key, the value read and the value used), so the game's arithmetic never meets one.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/settings_store.h"
#include "progress/keys.h"

namespace progress {

inline std::vector<platform::StoreRange> StoredRanges() {
  using T = platform::StoredValue::Type;
  namespace k = keys;
  return {
      {k::kCoins, T::Int, 0, k::kMaxCoins},
      {k::kMaxLevelReached, T::Int, 1, 16},
      {k::kSelectedLevel, T::Int, 1, 16},
      {k::kFirstTimePlaying, T::Int, 0, 1},
      {k::kShowTutorial1, T::Int, 0, 1},
      {k::kShowTutorial2, T::Int, 0, 1},
      {k::kShowTutorial3, T::Int, 0, 1},
      {k::kPlayerMovementSpeedUpgradeLevel, T::Int, 0, 5},
      {k::kTriangleShootingPowerUpgradeLevel, T::Int, 0, 5},
      {k::kUnlockSquareShapeUnlocked, T::Int, 0, 1},
      {k::kSquareShieldPowerUpgradeLevel, T::Int, 0, 5},
      {k::kUnlockCircleShapeUnlocked, T::Int, 0, 1},
      {k::kCircleImitationPowerUpgradeLevel, T::Int, 0, 5},
      {k::kMusicVolume, T::Float, 0, 1},
      {k::kEffectsVolume, T::Float, 0, 1},
  };
}

// Coins added to a balance: never past the most a balance holds, never below 0.
inline int AddCoins(int balance, int amount) {
  const int64_t sum = int64_t{balance} + amount;
  return static_cast<int>(sum < 0 ? 0 : sum > keys::kMaxCoins ? keys::kMaxCoins : sum);
}

}  // namespace progress
