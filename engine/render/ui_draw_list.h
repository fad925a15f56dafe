#pragma once
// UiDrawList: what the UI layer hands the renderer each frame — textured, coloured quads in
// window pixels (origin top-left, y down), in painter's order. The renderer draws the list
// after the 3D scene in as few draw calls as consecutive quads sharing a texture allow, with
// alpha blending and an optional clip rectangle (scroll views).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

struct UiVertex {
  glm::vec2 position;  // window pixels
  glm::vec2 uv;
  glm::vec4 color;  // straight alpha, 0..1
};

class UiDrawList {
 public:
  struct Command {
    Texture* texture = nullptr;   // nullptr: solid colour
    glm::ivec4 clip{0, 0, 0, 0};  // x, y, width, height in window pixels; width 0 = none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  void Clear();
  void PushClip(const glm::ivec4& rect);  // intersected with the current clip
  void PopClip();
  // Four corners in order top-left, top-right, bottom-right, bottom-left.
  void AddQuad(Texture* texture, const UiVertex (&corners)[4]);
  // Arbitrary triangles (radial fills): `indices` refer to `vertices` from 0.
  void AddTriangles(Texture* texture, const UiVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                    uint32_t indexCount);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }

 private:
  Command& CurrentCommand(Texture* texture);
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<glm::ivec4> clipStack_;
};

}  // namespace engine
