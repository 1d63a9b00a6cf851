/*
 * Expands one seed into two state words, which each draw advances; both ranges take the high bits
 * of one draw.
 */
#include "platform/random.h"

namespace platform {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Random::Seed(uint64_t seed) {
  // SplitMix advances seed by reference, so the words differ and can't both be zero, a state
  // xorshift never leaves.
  s_[0] = SplitMix(seed);
  s_[1] = SplitMix(seed);
}

// xorshift128+
uint64_t Random::Next() {
  uint64_t a = s_[0];
  const uint64_t b = s_[1];
  s_[0] = b;
  a ^= a << 23;
  s_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
  return s_[1] + b;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Scales 32 random bits without division: span 6 and a draw of 2^31 give 3.
  const uint64_t r = ((Next() >> 32) * span) >> 32;  // span < 2^32
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float Random::Range(float min, float maxInclusive) {
  const float t = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
  return min + (maxInclusive - min) * t;
}

}  // namespace platform
