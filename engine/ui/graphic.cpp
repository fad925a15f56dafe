/*
 * Shared helpers for drawable elements: a pointer test made in the element's own space, a tinted
 * colour, and a quad whose local corners the frame's matrix carries to window pixels.
 */
#include "engine/ui/graphic.h"

namespace engine {

bool Graphic::HitTest(const UiFrame& frame, glm::vec2 windowPoint) const {
  // Testing in local space keeps the hit exact for a rotated element, where a window-space box
  // would also take in the empty corners.
  const glm::vec3 local = glm::inverse(frame.toWindow) * glm::vec3(windowPoint, 1.0f);
  return frame.rect.Contains(glm::vec2(local));
}

glm::vec4 Graphic::FinalColor(const glm::vec4& base, float alpha) const {
  glm::vec4 c = base * tint_;
  c.a *= alpha;
  return c;
}

void Graphic::EmitQuad(UiDrawList& out, Texture* texture, const glm::mat3& toWindow, glm::vec2 localMin,
                       glm::vec2 localMax, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) {
  // Local y grows upwards, so the local top edge is localMax.y and maps to uvMin.y.
  auto at = [&toWindow](float x, float y) { return glm::vec2(toWindow * glm::vec3(x, y, 1.0f)); };
  const UiVertex corners[4] = {
      {at(localMin.x, localMax.y), {uvMin.x, uvMin.y}, color},
      {at(localMax.x, localMax.y), {uvMax.x, uvMin.y}, color},
      {at(localMax.x, localMin.y), {uvMax.x, uvMax.y}, color},
      {at(localMin.x, localMin.y), {uvMin.x, uvMax.y}, color},
  };
  out.AddQuad(texture, corners);
}

}  // namespace engine
