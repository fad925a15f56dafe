#pragma once
// Legibility of colours on screen: the relative luminance of an sRGB colour and the contrast
// ratio of two, as the web's accessibility guidelines define them (1:1 for equal colours up
// to 21:1 for black on white). Screens use them to pick a readable face for whatever colour a
// band or a look brings; tests use them to hold authored palettes to a minimum. Alpha is
// ignored: callers composite first (Over) when a colour is see-through.
#include <glm/glm.hpp>

namespace engine {

float RelativeLuminance(const glm::vec4& srgb);
float ContrastRatio(const glm::vec4& a, const glm::vec4& b);
// `top` (with its alpha) laid over an opaque `bottom`.
glm::vec4 Over(const glm::vec4& top, const glm::vec4& bottom);

}  // namespace engine
