#pragma once
// The one seeded random source. Its own generator (xoshiro128**) and its own
// range mapping, so that a seed gives the same numbers on every platform.
#include <cstdint>

namespace ml {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A number in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // A number in [0, 1).
  float Value();

 private:
  uint32_t s_[4];
};

}  // namespace ml
