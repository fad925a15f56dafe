#pragma once
// RenderFrame: everything one frame draws, as plain data built by the Renderer and executed
// by a backend — camera passes, draw commands, per-instance data and the streamed vertices
// of sprites, particles and trails. The renderer keeps one and clears it each frame, so its
// buffers are reused. Backends only read it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

// One mesh instance: its model matrix and a colour that multiplies the material's.
struct InstanceData {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// Vertices of generated geometry, already in world space.
struct DynamicVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

struct DrawCommand {
  enum class Kind : uint8_t {
    Mesh,     // mesh drawn `count` times with instances [first, first + count)
    Dynamic,  // triangles of dynamicIndices [first, first + count)
  };
  Kind kind = Kind::Mesh;
  const Material* material = nullptr;
  const Mesh* mesh = nullptr;
  // Overrides the material's main texture (sprites and particles bring their own).
  Texture* texture = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
};

struct Lighting {
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 sunColor{0.0f};                   // colour times intensity; 0 without a sun
  glm::vec3 skyAmbient{0.0f};
  glm::vec3 groundAmbient{0.0f};
};

struct CameraPass {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::ivec4 viewport{0, 0, 0, 0};  // drawable pixels, origin bottom-left
  bool clearColor = false;
  bool clearDepth = false;
  glm::vec4 color{0.0f};
  // A background shader's material: drawn over the whole viewport before the commands.
  const Material* background = nullptr;
  // Drawn into this render-target texture instead of the window (viewport in its pixels).
  Texture* target = nullptr;
  uint32_t firstCommand = 0;
  uint32_t commandCount = 0;
};

struct RenderFrame {
  static constexpr glm::vec4 kDefaultClearColor{0.0f, 0.0f, 0.0f, 1.0f};

  glm::ivec2 drawableSize{0};
  glm::ivec2 windowSize{0};
  // Cleared to before any camera draws (what shows where no camera does).
  glm::vec4 clearColor = kDefaultClearColor;
  Lighting lighting;
  std::vector<CameraPass> passes;
  std::vector<DrawCommand> commands;
  std::vector<InstanceData> instances;
  std::vector<DynamicVertex> dynamicVertices;
  std::vector<uint32_t> dynamicIndices;
  const UiDrawList* ui = nullptr;
  // Where the UI's drawing starts: when an opaque quad hides the whole window, the frame is
  // cleared to its colour instead, and only what the list draws after it is drawn.
  std::size_t uiFirstCommand = 0;
  uint32_t uiSkippedIndices = 0;  // of command uiFirstCommand, from its start
  // Veils over the whole window (after any cover) that are not drawn: every shader beneath
  // one gives what blending the veil over its output would have, out = out * (1 - a) + a * c,
  // so a dimmed screen costs no pass of its own. In drawing order.
  struct FoldedVeil {
    std::size_t command = 0;
    glm::vec4 color{0.0f};
  };
  std::vector<FoldedVeil> foldedVeils;

  // A tint: rgb is added to a shader's output after it is scaled by a (no tint: 0, 0, 0, 1).
  static constexpr glm::vec4 kNoTint{0.0f, 0.0f, 0.0f, 1.0f};
  // `tint` followed by a veil of `color` (straight alpha).
  static glm::vec4 Veiled(const glm::vec4& tint, const glm::vec4& color) {
    const float keep = 1.0f - color.a;
    return {glm::vec3(tint) * keep + glm::vec3(color) * color.a, tint.a * keep};
  }
  // What applies to UI command `i`: the folded veils drawn after it.
  glm::vec4 UiTint(std::size_t i) const {
    glm::vec4 tint = kNoTint;
    for (const FoldedVeil& v : foldedVeils)
      if (v.command > i) tint = Veiled(tint, v.color);
    return tint;
  }
  // What applies to the window's cameras and clear: every folded veil.
  glm::vec4 WorldTint() const {
    glm::vec4 tint = kNoTint;
    for (const FoldedVeil& v : foldedVeils) tint = Veiled(tint, v.color);
    return tint;
  }

  // The indices of UI command `i` that are drawn this frame; false when none are.
  bool UiIndices(std::size_t i, uint32_t& first, uint32_t& count) const {
    const UiDrawList::Command& c = ui->commands()[i];
    uint32_t skipped = i < uiFirstCommand ? c.indexCount : i == uiFirstCommand ? uiSkippedIndices : 0;
    for (const FoldedVeil& v : foldedVeils)
      if (v.command == i) skipped = 6;  // the veil's quad leads its command
    first = c.firstIndex + skipped;
    count = c.indexCount - skipped;
    return count > 0;
  }

  void Reset() {
    passes.clear();
    commands.clear();
    instances.clear();
    dynamicVertices.clear();
    dynamicIndices.clear();
    ui = nullptr;
    clearColor = kDefaultClearColor;
    uiFirstCommand = 0;
    uiSkippedIndices = 0;
    foldedVeils.clear();
  }
};

}  // namespace engine
