#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
// The mapping from raw bits to ranges is written out here rather than taken from the
// standard distributions, whose output differs between library implementations.
std::mt19937& Generator() {
  static std::mt19937 gen(5489u);
  return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

uint32_t Random::Next() { return static_cast<uint32_t>(Generator()()); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw = Next();
  while (draw >= limit) draw = Next();
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 lets 1.0 come out.
  return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
