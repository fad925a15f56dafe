#pragma once
// Graphic: the base of every drawn UI element (Image, Text). It holds the colour, whether the
// element takes pointer hits, and the tint a button's transition multiplies in; the canvas
// asks each enabled graphic to append its geometry to the frame's draw list.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic : public Component {
 public:
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  // Elements that take no hits (decorations, full-screen tints) let touches through.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Multiplier owned by a button's colour transition, so it never overwrites color().
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& tint) { tint_ = tint; }

  // Appends this element's geometry in window pixels; `alpha` is the subtree's group alpha.
  virtual void Populate(UiDrawList& out, const UiFrame& frame, float alpha) = 0;
  // Whether a window-pixel point hits this element (its rectangle by default).
  virtual bool HitTest(const UiFrame& frame, glm::vec2 windowPoint) const;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;

  // colour × tint, alpha × group alpha.
  glm::vec4 FinalColor(const glm::vec4& base, float alpha) const;
  // One axis-aligned quad of the local frame; uvMin is the top-left texture coordinate.
  static void EmitQuad(UiDrawList& out, Texture* texture, const glm::mat3& toWindow, glm::vec2 localMin,
                       glm::vec2 localMax, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);

 private:
  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
  bool raycastTarget_ = true;
};

}  // namespace engine
