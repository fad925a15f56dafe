#pragma once
// TrailRenderer: a camera-facing ribbon behind a moving node (the ball's trail). The node's
// path is kept as a ring buffer of points, each dropped `time` seconds of game time after it
// was laid; a new point is laid when the node has moved minVertexDistance from the last one.
// The buffer is sized once (capacity), so a trail allocates nothing while it runs. The
// renderer samples the node's position once a frame, before drawing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"

namespace engine {

class TrailRenderer : public Behaviour<TrailRenderer> {
 public:
  struct Point {
    glm::vec3 position{0.0f};
    double time = 0.0;
  };

  float time = 0.5f;        // seconds a point lives
  float startWidth = 0.3f;  // at the node
  float endWidth = 0.0f;    // at the oldest point
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float minVertexDistance = 0.1f;
  // While false no new points are laid; the old ones still age out.
  bool emitting = true;

  explicit TrailRenderer(int capacity = 64);
  TrailRenderer(const TrailRenderer& other);
  ~TrailRenderer() override;

  // Defaults to a shared "Particles/Alpha" material.
  const MaterialPtr& material() const;
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

  // Forgets every point (after a teleport, so no ribbon streaks across the screen).
  void Clear();
  // Drops points older than `time` and lays one at `position` if it is far enough from the
  // newest. When the buffer is full the oldest point makes room.
  void Sample(const glm::vec3& position, double now);
  // Samples the node's world position at the current game time.
  void SampleNode();

  int capacity() const { return static_cast<int>(ring_.size()); }
  int pointCount() const { return static_cast<int>(count_); }
  // Oldest first.
  const Point& point(int i) const { return ring_[(head_ + static_cast<std::size_t>(i)) % ring_.size()]; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Point> ring_;
  std::size_t head_ = 0;  // oldest point
  std::size_t count_ = 0;
  MaterialPtr material_;
  RegistrySlot slot_;
};

}  // namespace engine
