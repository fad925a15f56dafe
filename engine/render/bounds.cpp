#include "engine/render/bounds.h"

#include <cmath>

namespace engine {

void Bounds::Encapsulate(const glm::vec3& point) {
  if (isEmpty()) {
    min = max = point;
    return;
  }
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
  if (other.isEmpty()) return;
  if (isEmpty()) {
    *this = other;
    return;
  }
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

bool Bounds::Contains(const glm::vec3& p) const {
  return !isEmpty() && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
         p.z <= max.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  if (isEmpty() || o.isEmpty()) return false;
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
  if (isEmpty()) return {};
  // Centre and half-size form: the new half-size is |M| times the old one, the exact box
  // around the eight transformed corners without transforming each of them.
  const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
  const glm::vec3 e = extents();
  glm::vec3 ne{0.0f};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) ne[row] += std::fabs(m[col][row]) * e[col];
  return FromMinMax(c - ne, c + ne);
}

}  // namespace engine
