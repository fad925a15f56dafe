#include "game/foundation/easy_type.h"

#include <cmath>

namespace {

// The in-out curves switch from their "in" half to their "out" half here.
constexpr float kHalf = 0.5f;

// Amplitude and frequency of the elastic overshoot.
constexpr float kElasticAmplitude = 0.04f;
constexpr float kElasticFrequency = 25.0f;
constexpr float kInOutElasticAmplitude = 0.02f;
constexpr float kInOutElasticDecay = 0.01f;
constexpr float kInOutElasticFrequency = 50.0f;

// The elastic curves' wobble comes from a double-precision sine, rounded back to float.
float SinD(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

}  // namespace

float EasyType::Liner(float t) { return t; }

float EasyType::EaseInQuad(float t) { return t * t; }

float EasyType::EaseOutQuad(float t) { return (2.0f - t) * t; }

float EasyType::EaseInOutQuad(float t) {
  if (t < kHalf) return 2.0f * t * t;
  return (4.0f - 2.0f * t) * t - 1.0f;
}

float EasyType::EaseInCubic(float t) { return t * t * t; }

float EasyType::EaseOutCubic(float t) {
  const float u = t - 1.0f;
  return u * u * u + 1.0f;
}

float EasyType::EaseInOutCubic(float t) {
  if (t < kHalf) return 4.0f * t * t * t;
  const float v = 2.0f * t - 2.0f;
  return (t - 1.0f) * v * v + 1.0f;
}

float EasyType::EaseInQuart(float t) { return t * t * t * t; }

float EasyType::EaseOutQuart(float t) {
  const float u = t - 1.0f;
  return 1.0f - u * u * u * u;
}

float EasyType::EaseInOutQuart(float t) {
  if (t < kHalf) return 8.0f * t * t * t * t;
  const float u = t - 1.0f;
  return 1.0f - 8.0f * u * u * u * u;
}

float EasyType::EaseInQuint(float t) { return t * t * t * t * t; }

float EasyType::EaseOutQuint(float t) {
  const float u = t - 1.0f;
  return 1.0f + u * u * u * u * u;
}

float EasyType::EaseInOutQuint(float t) {
  if (t < kHalf) return 16.0f * t * t * t * t * t;
  const float u = t - 1.0f;
  return 1.0f + 16.0f * u * u * u * u * u;
}

float EasyType::EaseInElastic(float t) {
  if (t == 0.0f) return 0.0f;
  return (kElasticAmplitude - kElasticAmplitude / t) * SinD(kElasticFrequency * t) + 1.0f;
}

float EasyType::EaseOutElastic(float t) {
  const float u = t - 1.0f;
  if (u == 0.0f) return 1.0f;
  return (kElasticAmplitude * t / u) * SinD(kElasticFrequency * u);
}

float EasyType::EaseInOutElastic(float t) {
  const float u = t - kHalf;
  if (u == 0.0f) return kHalf;
  if (u < 0.0f) return (kInOutElasticAmplitude + kInOutElasticDecay / u) * SinD(kInOutElasticFrequency * u);
  return (kInOutElasticAmplitude - kInOutElasticDecay / u) * SinD(kInOutElasticFrequency * u) + 1.0f;
}

float EasyType::MatchedLerpType(LerpType lerpType, float t) {
  switch (lerpType) {
    case LerpType::Liner: return Liner(t);
    case LerpType::EaseInQuad: return EaseInQuad(t);
    case LerpType::EaseOutQuad: return EaseOutQuad(t);
    case LerpType::EaseInOutQuad: return EaseInOutQuad(t);
    case LerpType::EaseInCubic: return EaseInCubic(t);
    case LerpType::EaseOutCubic: return EaseOutCubic(t);
    case LerpType::EaseInOutCubic: return EaseInOutCubic(t);
    case LerpType::EaseInQuart: return EaseInQuart(t);
    case LerpType::EaseOutQuart: return EaseOutQuart(t);
    case LerpType::EaseInOutQuart: return EaseInOutQuart(t);
    case LerpType::EaseInQuint: return EaseInQuint(t);
    case LerpType::EaseOutQuint: return EaseOutQuint(t);
    case LerpType::EaseInOutQuint: return EaseInOutQuint(t);
    case LerpType::EaseInElastic: return EaseInElastic(t);
    case LerpType::EaseOutElastic: return EaseOutElastic(t);
    case LerpType::EaseInOutElastic: return EaseInOutElastic(t);
  }
  // Numbers outside the table (authored data, casts) leave t as it is.
  return t;
}
