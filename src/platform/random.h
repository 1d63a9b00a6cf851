#pragma once
// One seedable generator. Our own distributions, so a seed repeats on every standard library.
#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0x7201u) { Seed(seed); }
  void Seed(uint64_t seed);
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform float in [min, maxInclusive].
  float Range(float min, float maxInclusive);
  uint64_t Next();

 private:
  uint64_t s_[2] = {0, 0};
};

}  // namespace platform
