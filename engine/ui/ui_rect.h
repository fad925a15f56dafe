#pragma once
// UiRect: an axis-aligned rectangle given by its minimum corner and size. In a rect
// transform's own frame (canvas units, y up) `min` is the bottom-left corner; in window pixels
// (y down) it is the top-left one. A plain value, copied freely.
#include <glm/glm.hpp>

namespace engine {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Half-open on the far edges, so two touching rectangles never both contain a point.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
};

}  // namespace engine
