#pragma once
// Sprite: a region of a texture as images draw it — the texture (shared), a UV sub-rectangle
// for atlases and, for 9-slice images, the border widths in texture pixels. A plain value:
// images keep their own copy and the texture lives as long as any copy does.
#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

struct Sprite {
  TexturePtr texture;  // null: the image is a solid colour
  // u0, v0, u1, v1; (u0, v0) is the top-left of the region, v grows downwards through the
  // texture's rows (row 0 of Texture::pixels() is v = 0).
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  // Left, bottom, right, top border widths in texture pixels (9-slice).
  glm::vec4 border{0.0f};

  // Size of the region in texture pixels; zero without a texture.
  glm::vec2 pixelSize() const {
    if (!texture) return glm::vec2(0.0f);
    return {(uv.z - uv.x) * static_cast<float>(texture->width()),
            (uv.w - uv.y) * static_cast<float>(texture->height())};
  }
};

}  // namespace engine
