#pragma once
// The engine's float near-equality: two values are the same when they differ by less than a
// millionth of the larger magnitude, or by less than eight of the smallest positive floats
// near zero, where a relative test would never pass.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

inline bool Approximately(float a, float b) {
  const float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace engine
