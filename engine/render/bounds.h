#pragma once
// Bounds: an axis-aligned box (min and max corners), the shape of every renderer's world
// bounds that game logic measures (ring heights, segment centres). A plain value.
// Default-constructed it is the empty box: the first Encapsulate makes it that point.
#include <glm/glm.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{1.0f};
  glm::vec3 max{-1.0f};

  Bounds() = default;
  static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {lo, hi}; }
  static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }

  bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  glm::vec3 center() const { return isEmpty() ? glm::vec3(0.0f) : (min + max) * 0.5f; }
  glm::vec3 size() const { return isEmpty() ? glm::vec3(0.0f) : max - min; }
  glm::vec3 extents() const { return size() * 0.5f; }

  void Encapsulate(const glm::vec3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const glm::vec3& point) const;
  bool Intersects(const Bounds& other) const;
  // The box around this box after `m` (rotations make it grow; it stays axis-aligned).
  Bounds Transformed(const glm::mat4& m) const;

  bool operator==(const Bounds&) const = default;

 private:
  Bounds(const glm::vec3& lo, const glm::vec3& hi) : min(lo), max(hi) {}
};

}  // namespace engine
