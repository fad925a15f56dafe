#pragma once
// The one random generator of a run. Seeding it (--seed N) makes a whole run reproducible,
// so every random draw of the engine and the game goes through here.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint32_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive]: both ends can come out.
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float Value();
  // A raw 32-bit draw, for seeding helpers that need a generator of their own.
  static uint32_t Next();
};

}  // namespace engine
