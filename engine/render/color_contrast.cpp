/*
 * Linearises sRGB channels, weights them into one luminance, and compares two such luminances.
 */
#include "engine/render/color_contrast.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Negative input takes the linear branch, so pow gets no negative base.
float Linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// Keeps a ratio finite for pure black.
constexpr float kFlare = 0.05f;

}  // namespace

float RelativeLuminance(const glm::vec4& c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(const glm::vec4& a, const glm::vec4& b) {
  const float la = RelativeLuminance(a);
  const float lb = RelativeLuminance(b);
  // Larger over smaller makes argument order irrelevant: white and black give 1.05 / 0.05 = 21.
  return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

glm::vec4 Over(const glm::vec4& top, const glm::vec4& bottom) {
  // The bottom's alpha is ignored.
  return {glm::mix(glm::vec3(bottom), glm::vec3(top), top.a), 1.0f};
}

}  // namespace engine
