#include "game/foundation/plugin_extension.h"

#include <cmath>
#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/ui/ui_image.h"

namespace {

// Degrees per radian, single precision, as the 2D look-at has always used.
constexpr float kRadToDeg = 57.29578f;
// A node's "forward" in the xy plane is its up axis, a quarter turn from atan2's zero.
constexpr float kUpAxisOffsetDegrees = 90.0f;
constexpr glm::vec3 kZAxis{0.0f, 0.0f, 1.0f};

// Uniform integer in [0, n) by rejection, written out so that the result does not depend on
// the standard library's distribution implementation.
std::size_t UniformBelow(std::mt19937_64& gen, std::size_t n) {
  const uint64_t span = n;
  // 2^64 mod span: draws below it would make the low values more likely.
  const uint64_t threshold = (0 - span) % span;
  uint64_t draw = gen();
  while (draw < threshold) draw = gen();
  return static_cast<std::size_t>(draw % span);
}

}  // namespace

void PluginExtension::SetX(engine::Node& node, float value) {
  glm::vec3 p = node.position();
  p.x = value;
  node.SetPosition(p);
}

void PluginExtension::SetY(engine::Node& node, float value) {
  glm::vec3 p = node.position();
  p.y = value;
  node.SetPosition(p);
}

void PluginExtension::SetZ(engine::Node& node, float value) {
  glm::vec3 p = node.position();
  p.z = value;
  node.SetPosition(p);
}

void PluginExtension::SetPosition2D(engine::Node& node, const glm::vec2& target) {
  node.SetPosition({target.x, target.y, node.position().z});
}

void PluginExtension::SetLocalX(engine::Node& node, float value) {
  glm::vec3 p = node.localPosition();
  p.x = value;
  node.SetLocalPosition(p);
}

void PluginExtension::SetLocalY(engine::Node& node, float value) {
  glm::vec3 p = node.localPosition();
  p.y = value;
  node.SetLocalPosition(p);
}

void PluginExtension::SetLocalZ(engine::Node& node, float value) {
  glm::vec3 p = node.localPosition();
  p.z = value;
  node.SetLocalPosition(p);
}

void PluginExtension::MoveLocalX(engine::Node& node, float delta) { MoveLocalXYZ(node, delta, 0.0f, 0.0f); }

void PluginExtension::MoveLocalY(engine::Node& node, float delta) { MoveLocalXYZ(node, 0.0f, delta, 0.0f); }

void PluginExtension::MoveLocalZ(engine::Node& node, float delta) { MoveLocalXYZ(node, 0.0f, 0.0f, delta); }

void PluginExtension::MoveLocalXYZ(engine::Node& node, float deltaX, float deltaY, float deltaZ) {
  node.SetLocalPosition(node.localPosition() + glm::vec3(deltaX, deltaY, deltaZ));
}

void PluginExtension::SetLocalScaleX(engine::Node& node, float value) {
  glm::vec3 s = node.localScale();
  s.x = value;
  node.SetLocalScale(s);
}

void PluginExtension::SetLocalScaleY(engine::Node& node, float value) {
  glm::vec3 s = node.localScale();
  s.y = value;
  node.SetLocalScale(s);
}

void PluginExtension::SetLocalScaleZ(engine::Node& node, float value) {
  glm::vec3 s = node.localScale();
  s.z = value;
  node.SetLocalScale(s);
}

void PluginExtension::SetColorAlpha(engine::UiImage& image, float a) {
  glm::vec4 color = image.color();
  color.a = a;
  image.SetColor(color);
}

void PluginExtension::Times(int count, const std::function<void()>& action) {
  for (int i = 0; i < count; ++i) action();
}

void PluginExtension::LookAt2D(engine::Node& node, const glm::vec3& target, float angle) {
  const glm::vec3 from = node.position();
  const float degrees = std::atan2(target.y - from.y, target.x - from.x) * kRadToDeg + angle - kUpAxisOffsetDegrees;
  node.SetRotation(glm::angleAxis(glm::radians(degrees), kZAxis));
}

void PluginExtension::LookAt2D(engine::Node& node, const engine::Node& target, float angle) {
  LookAt2D(node, target.position(), angle);
}

float PluginExtension::Delta(float number, float delta) { return number + engine::Random::Range(-delta, delta); }

float PluginExtension::DeltaPercent(float number, float percent) {
  const float spread = number * percent;
  return number + engine::Random::Range(-spread, spread);
}

void PluginExtension::ShuffleSwaps(std::size_t n, const std::function<void(std::size_t, std::size_t)>& swapAt) {
  if (n < 2) return;
  // One generator of its own per shuffle, seeded from the engine's generator rather than
  // from the clock, so that a run under --seed shuffles the same way every time.
  std::mt19937_64 gen(engine::Random::Next());
  for (std::size_t i = n; i >= 2; --i) swapAt(UniformBelow(gen, i), i - 1);
}
