/*
 * Evaluates the easing formulas in single precision, apart from the elastic sine. Eased picks the
 * formula by enumerator and leaves t unclamped; EaseValue clamps first and then goes through
 * Eased, so both share one table of curves.
 */
#include "engine/core/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// The in-out curves switch from their "in" half to their "out" half here.
constexpr float kHalf = 0.5f;

// Amplitude and frequency of the elastic overshoot.
constexpr float kElasticAmplitude = 0.04f;
// Amplitude times frequency is 0.04 * 25 = 1, which puts the limit of InElastic at t = 0 on 0 and
// that of OutElastic at t = 1 on 1; change one factor and the other has to follow.
constexpr float kElasticFrequency = 25.0f;
constexpr float kInOutElasticAmplitude = 0.02f;
// Decay times frequency is 0.5, so both halves approach the midpoint value 0.5; decay / 0.5 equals
// the amplitude, so the wobble vanishes at t = 0 and t = 1.
constexpr float kInOutElasticDecay = 0.01f;
constexpr float kInOutElasticFrequency = 50.0f;

constexpr float kPi = std::numbers::pi_v<float>;

// The elastic curves' wobble comes from a double-precision sine, rounded back to float.
float SinD(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

// Both halves give 0.5 at the switch: 4 * 0.125 on one side, -0.5 * 1 + 1 on the other.
float InOutCubic(float t) {
  if (t < kHalf) return 4.0f * t * t * t;
  const float v = 2.0f * t - 2.0f;
  return (t - 1.0f) * v * v + 1.0f;
}

float InElastic(float t) {
  if (t == 0.0f) return 0.0f;
  return (kElasticAmplitude - kElasticAmplitude / t) * SinD(kElasticFrequency * t) + 1.0f;
}

float OutElastic(float t) {
  const float u = t - 1.0f;
  if (u == 0.0f) return 1.0f;
  return (kElasticAmplitude * t / u) * SinD(kElasticFrequency * u);
}

float InOutElastic(float t) {
  const float u = t - kHalf;
  if (u == 0.0f) return kHalf;
  if (u < 0.0f) return (kInOutElasticAmplitude + kInOutElasticDecay / u) * SinD(kInOutElasticFrequency * u);
  return (kInOutElasticAmplitude - kInOutElasticDecay / u) * SinD(kInOutElasticFrequency * u) + 1.0f;
}

}  // namespace

float Eased(Ease ease, float t) {
  const float u = t - 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return (2.0f - t) * t;
    case Ease::InOutQuad: return t < kHalf ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return u * u * u + 1.0f;
    case Ease::InOutCubic: return InOutCubic(t);
    case Ease::InQuart: return t * t * t * t;
    // Within 0..1 u is zero or negative: its even powers are subtracted from 1, while the odd
    // powers of the cubic and quintic curves are added.
    case Ease::OutQuart: return 1.0f - u * u * u * u;
    case Ease::InOutQuart: return t < kHalf ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0f + u * u * u * u * u;
    case Ease::InOutQuint: return t < kHalf ? 16.0f * t * t * t * t * t : 1.0f + 16.0f * u * u * u * u * u;
    case Ease::InElastic: return InElastic(t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::InOutElastic: return InOutElastic(t);
    case Ease::OutSine: return std::sin(t * kPi * kHalf);
    case Ease::InOutSine: return kHalf - kHalf * std::cos(t * kPi);
  }
  // Numbers outside the table (authored data, casts) leave t as it is.
  return t;
}

float EaseValue(Ease ease, float t) { return Eased(ease, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace engine
