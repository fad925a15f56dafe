/*
 * Paints the sprites texel by texel on the CPU. Each public function hands PaintWhite an alpha
 * function over a square from -1 to 1, and PaintWhite samples it at the texel centres and stores
 * the result beside pure white. Smooth turns distances into soft edges, the noise functions build
 * on one another to cloud the dust, and SegmentDistance shapes the splat's spikes. Shapes and
 * seeds are fixed, so repeated calls give the same picture.
 */
#include "game/effects/effect_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace {

constexpr float kPi = glm::pi<float>();
constexpr int kSplashSize = 128;
constexpr int kSoftSize = 64;

// An S-curve from 0 at e0 to 1 at e1. Callers also pass e0 above e1 to get a falling edge:
// Smooth(1.0, 0.8, r) is 1 up to r = 0.8, 0.5 at 0.9 and 0 from 1.0 on. The two edges must differ,
// or the division is by zero.
float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Stable value noise on a lattice, so the sprites look the same every run without drawing
// from the game's random stream.
float Lattice(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
  // still hash predictably.
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float ValueNoise(float x, float y, uint32_t seed) {
  // floor, not a plain cast, keeps cells continuous below zero: -0.3 falls in cell -1 with
  // fraction 0.7. Smoothing the fractions flattens the slope at cell borders, which hides the
  // lattice.
  const int xi = static_cast<int>(std::floor(x));
  const int yi = static_cast<int>(std::floor(y));
  const float fx = Smooth(0.0f, 1.0f, x - static_cast<float>(xi));
  const float fy = Smooth(0.0f, 1.0f, y - static_cast<float>(yi));
  const float a = Lattice(xi, yi, seed);
  const float b = Lattice(xi + 1, yi, seed);
  const float c = Lattice(xi, yi + 1, seed);
  const float d = Lattice(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Four octaves, each at twice the frequency and half the weight of the last, with its own seed.
// The weights add up to 0.9375, so the sum never reaches 1.
float Fbm(float x, float y, uint32_t seed) {
  float sum = 0.0f;
  float amp = 0.5f;
  for (int o = 0; o < 4; ++o) {
    sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(o));
    x *= 2.0f;
    y *= 2.0f;
    amp *= 0.5f;
  }
  return sum;
}

// Paints a white square sprite whose alpha `alpha(x, y)` is given in coordinates from -1 to
// 1 (y up, the sprite's centre at 0).
template <class AlphaFn>
engine::TexturePtr PaintWhite(std::string name, int size, AlphaFn alpha) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
  for (int j = 0; j < size; ++j) {
    // Row 0 is the top: with 64 rows its centre lies at y = 0.984.
    const float y = 1.0f - (static_cast<float>(j) + 0.5f) / static_cast<float>(size) * 2.0f;
    for (int i = 0; i < size; ++i) {
      const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      // Alpha functions may overshoot; Spark reaches 3.05 at its centre. Without the clamp the
      // value would not fit the byte below.
      const float a = std::clamp(alpha(x, y), 0.0f, 1.0f);
      const std::size_t o = static_cast<std::size_t>((j * size + i) * 4);
      rgba[o] = rgba[o + 1] = rgba[o + 2] = 255;
      rgba[o + 3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
  return std::make_shared<engine::Texture>(std::move(name), size, size, std::move(rgba));
}

// Distance from p to the segment a-b.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b, float& along) {
  const glm::vec2 ab = b - a;
  // `along` also goes back to the caller, as 0 at a and 1 at b. The ends must not coincide, since
  // the squared length is the divisor.
  along = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * along));
}

}  // namespace

engine::TexturePtr EffectSprites::SplashBlob() {
  // Spikes and droplets at fixed, irregular angles: a splat, not a flower.
  struct Spike {
    float angle;
    float length;
    float width;
  };
  constexpr std::array<Spike, 7> kSpikes{{{0.3f, 0.80f, 0.12f},
                                          {1.2f, 0.66f, 0.10f},
                                          {2.05f, 0.86f, 0.13f},
                                          {2.9f, 0.60f, 0.09f},
                                          {3.8f, 0.78f, 0.12f},
                                          {4.7f, 0.70f, 0.10f},
                                          {5.55f, 0.84f, 0.11f}}};
  struct Drop {
    float angle;
    float distance;
    float radius;
  };
  constexpr std::array<Drop, 9> kDrops{{{0.75f, 0.80f, 0.07f},
                                        {1.6f, 0.90f, 0.05f},
                                        {2.5f, 0.74f, 0.06f},
                                        {3.3f, 0.88f, 0.08f},
                                        {4.25f, 0.93f, 0.045f},
                                        {5.1f, 0.82f, 0.065f},
                                        {6.0f, 0.92f, 0.05f},
                                        {0.05f, 0.95f, 0.04f},
                                        {3.55f, 0.68f, 0.04f}}};
  // Half the width of the soft outline, about 1.25 texels, as one texel spans 2 / 128.
  const float edge = 2.5f / static_cast<float>(kSplashSize);
  // Where each spike runs and each drop sits, worked out once rather than for every texel:
  // the painting is the first level's largest cost.
  struct SpikeLine {
    glm::vec2 from;
    glm::vec2 to;
    float width;
  };
  std::array<SpikeLine, kSpikes.size()> spikes{};
  for (std::size_t i = 0; i < kSpikes.size(); ++i) {
    const glm::vec2 dir{std::cos(kSpikes[i].angle), std::sin(kSpikes[i].angle)};
    // Spikes start at radius 0.3, inside the body even where its rim dips to its lowest possible
    // 0.395, so no gap can open between them.
    spikes[i] = {dir * 0.3f, dir * kSpikes[i].length, kSpikes[i].width};
  }
  std::array<glm::vec3, kDrops.size()> drops{};
  for (std::size_t i = 0; i < kDrops.size(); ++i) {
    const Drop& drop = kDrops[i];
    drops[i] = {std::cos(drop.angle) * drop.distance, std::sin(drop.angle) * drop.distance, drop.radius};
  }
  return PaintWhite("SplashBlob", kSplashSize, [&](float x, float y) {
    const glm::vec2 p{x, y};
    const float r = glm::length(p);
    const float a = std::atan2(y, x);
    // The body: a wobbly disc.
    const float rim = 0.50f + 0.05f * std::sin(3.0f * a + 0.7f) + 0.035f * std::sin(5.0f * a + 2.1f) +
                      0.02f * std::sin(9.0f * a + 0.3f);
    // From here d is negative inside the shape and positive outside; taking the minimum with each
    // spike and drop merges them all into one outline.
    float d = r - rim;
    // Spikes taper from the body outwards.
    for (const SpikeLine& s : spikes) {
      float along = 0.0f;
      const float dist = SegmentDistance(p, s.from, s.to, along);
      // The half-width shrinks to a fifth at the tip: 0.12 becomes 0.024.
      d = std::min(d, dist - s.width * (1.0f - 0.8f * along));
    }
    for (const glm::vec3& drop : drops) d = std::min(d, glm::length(p - glm::vec2(drop)) - drop.z);
    // Reversed edges: full cover at -edge, half on the outline, none at +edge.
    const float cover = Smooth(edge, -edge, d);
    // A little wetter (more opaque) towards the rim, as paint gathers at a splat's edge.
    const float body = 0.82f + 0.18f * Smooth(-0.25f, 0.0f, d);
    return cover * body;
  });
}

engine::TexturePtr EffectSprites::Dust() {
  return PaintWhite("Dust", kSoftSize, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    // The second factor reaches 0 at r = 1, so the puff fades out before the square's sides and
    // corners can show.
    const float falloff = std::exp(-r * r * 3.2f) * Smooth(1.0f, 0.8f, r);
    const float cloud = 0.55f + 0.45f * Fbm(x * 2.2f + 5.0f, y * 2.2f + 3.0f, 11u);
    return falloff * cloud * 1.15f;
  });
}

engine::TexturePtr EffectSprites::Spark() {
  return PaintWhite("Spark", kSoftSize, [](float x, float y) {
    const float r2 = x * x + y * y;
    const float core = std::exp(-r2 * 40.0f);
    const float glow = 0.45f * std::exp(-r2 * 7.0f);
    // Each product is a thin ray, falling off quickly across its length and slowly along it; the
    // first is vertical, the second horizontal.
    const float glint = 0.8f * (std::exp(-std::abs(x) * 28.0f) * std::exp(-std::abs(y) * 3.5f) +
                                std::exp(-std::abs(y) * 28.0f) * std::exp(-std::abs(x) * 3.5f));
    return (core + glow + glint) * Smooth(1.0f, 0.85f, std::sqrt(r2));
  });
}

engine::TexturePtr EffectSprites::Flame() {
  return PaintWhite("Flame", kSoftSize, [](float x, float y) {
    // t runs from the round base (0) to the tip (1).
    const float t = (y + 0.8f) / 1.7f;
    // Leaving here for y at or below -0.8 and at or above 0.9 keeps the bases of the power and the
    // root below positive.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    // The root rounds the base and stops acting at t = 0.286, while the power narrows the flame to
    // its tip; at t = 0.5 the half-width is about 0.34.
    const float halfWidth = 0.62f * std::pow(1.0f - t, 0.85f) * std::sqrt(std::min(1.0f, t * 3.5f));
    if (halfWidth <= 0.0f) return 0.0f;
    // A gentle flicker along the edge.
    const float wobble = 1.0f + 0.12f * std::sin(t * kPi * 3.0f + 0.4f);
    const float across = std::abs(x) / (halfWidth * wobble);
    // Solid out to 0.55 of the half-width, then fading to nothing at the edge.
    const float body = Smooth(1.0f, 0.55f, across);
    const float core = Smooth(0.7f, 0.0f, across) * Smooth(0.9f, 0.2f, t);
    return body * (0.55f + 0.45f * core);
  });
}
