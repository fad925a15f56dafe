#pragma once
// Easing curves for UI motion (animators, tweens). Each maps t in [0, 1] to a blend factor
// that starts at 0 and ends at 1; t outside the range is clamped first.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

enum class Ease { Linear, OutSine, InOutSine, OutQuad, OutCubic, InOutQuad };

inline float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  }
  return t;
}

}  // namespace engine
