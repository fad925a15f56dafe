#pragma once
// Outline: an effect for the Text on the same node — a rim in the effect colour, as if the
// glyphs were drawn again behind the text offset in eight directions (or four diagonals), so
// labels stay readable over busy 3D scenes. Each glyph is still one quad: the text program
// reads the offset copies from the glyph's coverage and paints rim and fill in one pass.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/font.h"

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
  // The text's font with this outline baked in (FontOptions::rimEm): while the rim is in the
  // text's own colour at the baked alphas and reach, the text draws from it as plain glyphs,
  // at a ninth of the samples; otherwise (fading, another colour or size) as usual.
  const std::shared_ptr<Font>& baked() const { return baked_; }
  void SetBaked(std::shared_ptr<Font> font) { baked_ = std::move(font); }

 private:
  glm::vec4 color_{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 distance_{3.0f, 3.0f};
  bool eight_ = true;
  std::shared_ptr<Font> baked_;
};

}  // namespace engine
