#pragma once
// Outline: an effect for the Text on the same node — a rim in the effect colour, as if the
// glyphs were drawn again behind the text offset in eight directions (or four diagonals), so
// labels stay readable over busy 3D scenes. Each glyph is still one quad: the text program
// reads the offset copies from the glyph's coverage and paints rim and fill in one pass.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Outline : public Behaviour<Outline> {
 public:
  const glm::vec4& effectColor() const { return color_; }
  void SetEffectColor(const glm::vec4& c) { color_ = c; }
  // Offset in canvas units along x and y.
  const glm::vec2& effectDistance() const { return distance_; }
  void SetEffectDistance(const glm::vec2& d) { distance_ = d; }
  // Eight directions give an even rim on round letters; four diagonals cost half as much.
  bool eightDirections() const { return eight_; }
  void SetEightDirections(bool on) { eight_ = on; }

 private:
  glm::vec4 color_{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 distance_{3.0f, 3.0f};
  bool eight_ = true;
};

}  // namespace engine
