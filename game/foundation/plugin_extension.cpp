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

// `v` with one coordinate (0 = x, 1 = y, 2 = z) replaced.
glm::vec3 WithAxis(glm::vec3 v, int axis, float value) {
  v[axis] = value;
  return v;
}

}  // namespace

void PluginExtension::SetX(engine::Node& node, float value) {
  node.SetPosition(WithAxis(node.position(), 0, value));
}

void PluginExtension::SetY(engine::Node& node, float value) {
  node.SetPosition(WithAxis(node.position(), 1, value));
}

void PluginExtension::SetZ(engine::Node& node, float value) {
  node.SetPosition(WithAxis(node.position(), 2, value));
}

void PluginExtension::SetPosition2D(engine::Node& node, const glm::vec2& target) {
  node.SetPosition({target.x, target.y, node.position().z});
}

void PluginExtension::SetLocalX(engine::Node& node, float value) {
  node.SetLocalPosition(WithAxis(node.localPosition(), 0, value));
}

void PluginExtension::SetLocalY(engine::Node& node, float value) {
  node.SetLocalPosition(WithAxis(node.localPosition(), 1, value));
}

void PluginExtension::SetLocalZ(engine::Node& node, float value) {
  node.SetLocalPosition(WithAxis(node.localPosition(), 2, value));
}

void PluginExtension::MoveLocalX(engine::Node& node, float delta) { MoveLocalXYZ(node, delta, 0.0f, 0.0f); }

void PluginExtension::MoveLocalY(engine::Node& node, float delta) { MoveLocalXYZ(node, 0.0f, delta, 0.0f); }

void PluginExtension::MoveLocalZ(engine::Node& node, float delta) { MoveLocalXYZ(node, 0.0f, 0.0f, delta); }

void PluginExtension::MoveLocalXYZ(engine::Node& node, float deltaX, float deltaY, float deltaZ) {
  node.SetLocalPosition(node.localPosition() + glm::vec3(deltaX, deltaY, deltaZ));
}

void PluginExtension::SetLocalScaleX(engine::Node& node, float value) {
  node.SetLocalScale(WithAxis(node.localScale(), 0, value));
}

void PluginExtension::SetLocalScaleY(engine::Node& node, float value) {
  node.SetLocalScale(WithAxis(node.localScale(), 1, value));
}

void PluginExtension::SetLocalScaleZ(engine::Node& node, float value) {
  node.SetLocalScale(WithAxis(node.localScale(), 2, value));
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
  const float degrees =
      std::atan2(target.y - from.y, target.x - from.x) * kRadToDeg + angle - kUpAxisOffsetDegrees;
  node.SetRotation(glm::angleAxis(glm::radians(degrees), kZAxis));
}

void PluginExtension::LookAt2D(engine::Node& node, const engine::Node& target, float angle) {
  LookAt2D(node, target.position(), angle);
}

float PluginExtension::Delta(float number, float delta) {
  return number + engine::Random::Range(-delta, delta);
}

float PluginExtension::DeltaPercent(float number, float percent) {
  const float spread = number * percent;
  return number + engine::Random::Range(-spread, spread);
}

void PluginExtension::ShuffleSwaps(std::size_t n,
                                   const std::function<void(std::size_t, std::size_t)>& swapAt) {
  if (n < 2) return;
  // One generator of its own per shuffle, seeded from the engine's generator rather than
  // from the clock, so that a run under --seed shuffles the same way every time.
  std::mt19937_64 gen(engine::Random::Next());
  for (std::size_t i = n; i >= 2; --i) swapAt(UniformBelow(gen, i), i - 1);
}
