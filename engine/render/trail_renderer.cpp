/*
 * Records a node's recent path in a fixed ring of points and keeps the trail in the render
 * registry while it is enabled. Sample first ages points out at the head, then may append one at
 * the tail; disabling empties the ring.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// A ribbon needs two points to have any length at all.
constexpr int kMinCapacity = 2;
}  // namespace

// Clamped before the cast, so a negative capacity gives 2 points, not a huge size, and the modulo
// never divides by zero.
TrailRenderer::TrailRenderer(int capacity)
    : ring_(static_cast<std::size_t>(std::max(capacity, kMinCapacity))) {}

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Behaviour(other),
      time(other.time),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      minVertexDistance(other.minVertexDistance),
      emitting(other.emitting),
      ring_(other.ring_.size()),
      material_(other.material_) {}

TrailRenderer::~TrailRenderer() { RenderRegistry::Get().trails.Remove(slot_); }

const MaterialPtr& TrailRenderer::material() const {
  if (material_) return material_;
  static const MaterialPtr shared = Material::Create("Particles/Alpha");
  return shared;
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

void TrailRenderer::Sample(const glm::vec3& position, double now) {
  while (count_ > 0 && now - ring_[head_].time > static_cast<double>(time)) {
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  if (!emitting) return;
  if (count_ > 0) {
    const Point& newest = point(static_cast<int>(count_) - 1);
    if (glm::distance(newest.position, position) < minVertexDistance) return;
  }
  // With 64 slots, head_ 10 and the ring full, head_ becomes 11 and count_ 63, so the new point
  // lands at (11 + 63) % 64 = 10, the slot just freed.
  if (count_ == ring_.size()) {
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  ring_[(head_ + count_) % ring_.size()] = {position, now};
  ++count_;
}

void TrailRenderer::SampleNode() {
  if (node()) Sample(node()->position(), Time::time());
}

void TrailRenderer::OnEnable() { RenderRegistry::Get().trails.Add(this, slot_); }

void TrailRenderer::OnDisable() {
  RenderRegistry::Get().trails.Remove(slot_);
  // A pooled trail shown again elsewhere must not draw a line from where it was hidden.
  Clear();
}

}  // namespace engine
