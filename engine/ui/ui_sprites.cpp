#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kCircleDiameter = 128;
constexpr int kGlowDiameter = 128;
// Pixels of straight edge between the corners of the rounded rectangle, so the stretched
// middle of a 9-slice samples only fully opaque texels.
constexpr int kRoundedRectCore = 4;

uint8_t ToByte(float coverage) {
  return static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
}

// A white image whose alpha is coverage(x, y) sampled at pixel centres.
TexturePtr WhiteWithAlpha(const std::string& name, int w, int h,
                          const std::function<float(float, float)>& coverage) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4u;
      rgba[i + 3] = ToByte(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
    }
  return std::make_shared<Texture>(name, w, h, std::move(rgba), true);
}

// Coverage of a shape from its signed distance in pixels (negative inside): a one-pixel ramp
// centred on the edge is what keeps the outline smooth at any scale.
float EdgeCoverage(float signedDistance) { return 0.5f - signedDistance; }

}  // namespace

Sprite UiSprites::MakeRoundedRect(int cornerRadius) {
  const int r = std::max(1, cornerRadius);
  const int size = 2 * r + kRoundedRectCore;
  const float half = static_cast<float>(size) * 0.5f;
  const float inner = half - static_cast<float>(r);
  Sprite s;
  s.texture = WhiteWithAlpha("ui/rounded_rect_" + std::to_string(r), size, size, [=](float x, float y) {
    // Distance to a rounded box whose corner circles sit `inner` from the middle; the edge lies
    // one pixel inside the texture so even the straight sides get their antialiasing ramp.
    const glm::vec2 q = glm::abs(glm::vec2(x - half, y - half)) - glm::vec2(inner);
    const float outside = glm::length(glm::max(q, glm::vec2(0.0f)));
    const float inside = std::min(std::max(q.x, q.y), 0.0f);
    return EdgeCoverage(outside + inside - static_cast<float>(r - 1));
  });
  const float border = static_cast<float>(r);
  s.border = glm::vec4(border);
  return s;
}

Sprite UiSprites::MakeCircle(int diameter) {
  const int d = std::max(2, diameter);
  const float radius = static_cast<float>(d) * 0.5f;
  Sprite s;
  s.texture = WhiteWithAlpha("ui/circle_" + std::to_string(d), d, d, [=](float x, float y) {
    return EdgeCoverage(glm::length(glm::vec2(x - radius, y - radius)) - (radius - 1.0f));
  });
  return s;
}

Sprite UiSprites::MakeGlow(int diameter) {
  const int d = std::max(2, diameter);
  const float radius = static_cast<float>(d) * 0.5f;
  Sprite s;
  s.texture = WhiteWithAlpha("ui/glow_" + std::to_string(d), d, d, [=](float x, float y) {
    const float t = std::clamp(glm::length(glm::vec2(x - radius, y - radius)) / radius, 0.0f, 1.0f);
    // Smooth at both ends: no hard rim, no peak in the middle.
    const float falloff = 1.0f - t * t * (3.0f - 2.0f * t);
    return falloff * falloff;
  });
  return s;
}

const Sprite& UiSprites::RoundedRect() {
  static const Sprite sprite = MakeRoundedRect(kCornerRadius);
  return sprite;
}

const Sprite& UiSprites::Circle() {
  static const Sprite sprite = MakeCircle(kCircleDiameter);
  return sprite;
}

const Sprite& UiSprites::Glow() {
  static const Sprite sprite = MakeGlow(kGlowDiameter);
  return sprite;
}

}  // namespace engine
