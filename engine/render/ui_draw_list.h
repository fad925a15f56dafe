#pragma once
// UiDrawList: what the UI layer hands the renderer each frame — textured, coloured quads in
// window pixels (origin top-left, y down), in painter's order. The renderer draws the list
// after the 3D scene with alpha blending. Images and glyphs go through the list's atlas, and
// clipped axis-aligned quads are cut to their clip rectangle here, so a whole interface is
// usually one draw call; what cannot (a texture the atlas will not take, a rotated or shaded
// quad inside a scroll view's clip) starts a command of its own with its texture or scissor,
// and so does a large solid-colour quad (a veil), which then needs no texture at all, and a
// run of outlined glyphs, which draws through the text program. Geometry that overlaps
// nothing drawn since an earlier command like its own joins that command instead.
// Geometry whose every corner is fully transparent is left out. Large opaque solid quads are
// noted as covers, so the renderer can leave out what lies hidden under one that fills the
// screen, and large translucent ones that start their command as veils, which the renderer
// may fold into the shading of what lies under them instead of blending them over it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"
#include "engine/render/ui_atlas.h"

namespace engine {

struct UiVertex {
  glm::vec2 position;  // window pixels
  glm::vec2 uv;
  glm::vec4 color;  // straight alpha, 0..1
  // Outlined glyphs only (AddOutlinedQuad): the rim's colour, the glyph's own rectangle in
  // its texture (min x, min y, max x, max y: what lies outside reads as empty), and the rim's
  // reach in texture coordinates, with z 1 for eight directions or 0 for the four diagonals.
  glm::vec4 rimColor{0.0f};
  glm::vec4 glyphRect{0.0f};
  glm::vec3 rimReach{0.0f};
};

class UiDrawList {
 public:
  // Draws through `atlas` (UiAtlas::Shared, for canvases), or an atlas of its own.
  explicit UiDrawList(std::shared_ptr<UiAtlas> atlas = nullptr);

  struct Command {
    // nullptr: solid colour (nothing sampled). For a command drawn from the atlas, its sprite page, with
    // `glyphs` its glyph page (whose vertices have u shifted by UiAtlas::kGlyphPageU).
    Texture* texture = nullptr;
    Texture* glyphs = nullptr;
    // Outlined glyphs: `texture` is single-channel coverage (the glyph page or a font's own
    // atlas), drawn through the text program, which paints rim and fill in one pass.
    bool outlined = false;
    glm::ivec4 clip{0, 0, 0, 0};  // x, y, width, height in window pixels; width 0 = none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    glm::vec4 bounds{0.0f};  // of its geometry in window pixels: min x, min y, max x, max y
  };

  // An opaque, evenly coloured, unclipped solid quad: whatever was drawn before it beneath
  // `rect` cannot be seen. Its six indices start `offset` indices into command `command`.
  struct Cover {
    std::size_t command = 0;
    uint32_t offset = 0;
    glm::vec4 rect{0.0f};  // min x, min y, max x, max y in window pixels
    glm::vec4 color{0.0f};
  };

  // A translucent, evenly coloured, unclipped solid quad: it dims what was drawn before it
  // beneath `rect` alike. It is the first six indices of command `command`.
  struct Veil {
    std::size_t command = 0;
    glm::vec4 rect{0.0f};  // min x, min y, max x, max y in window pixels
    glm::vec4 color{0.0f};
  };

  void Clear();
  void PushClip(const glm::ivec4& rect);  // intersected with the current clip
  void PopClip();
  // Four corners in order top-left, top-right, bottom-right, bottom-left.
  void AddQuad(Texture* texture, const UiVertex (&corners)[4]);
  // Arbitrary triangles (radial fills): `indices` refer to `vertices` from 0.
  void AddTriangles(Texture* texture, const UiVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                    uint32_t indexCount);
  // One glyph with its outline: the quad already grown by the rim's reach, uv, glyphRect and
  // rimReach in `font`'s coordinates. A run of them draws in one call, whatever their colours.
  void AddOutlinedQuad(Texture* font, const UiVertex (&corners)[4]);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<Command>& commands() const { return commands_; }
  // The last cover that hides the whole of `area` (min x, min y, max x, max y), or nullptr.
  const Cover* LastCoverOf(const glm::vec4& area) const;
  // In drawing order.
  const std::vector<Veil>& veils() const { return veils_; }
  UiAtlas& atlas() { return *atlas_; }
  // How many draw lists (or other holders) draw through this one's atlas, itself included.
  long atlasHolders() const { return atlas_.use_count(); }
  // Off: every texture draws from itself, as a command of its own (tests compare with it).
  void SetAtlasEnabled(bool on) { atlasEnabled_ = on; }

 private:
  // The command new geometry within `bounds` joins: the last one when it draws alike, else an
  // earlier one that does when nothing drawn since touches `bounds` (painter's order holds),
  // else a new one.
  std::size_t CommandFor(Texture* texture, const glm::ivec4& clip, bool outlined, const glm::vec4& bounds);
  // Adds `vertices` with their `indices` (from 0) to command `at`.
  void Append(std::size_t at, const UiVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
              uint32_t indexCount);
  // The clip a new quad draws under, cutting `q` to it where it can; false when nothing shows.
  bool ClipForQuad(UiVertex (&q)[4], glm::ivec4& clip) const;
  // Cuts an axis-aligned, evenly coloured quad to `clip`; false when it is not such a quad.
  static bool ClipQuad(UiVertex (&quad)[4], const glm::ivec4& clip, bool& empty);
  std::shared_ptr<UiAtlas> atlas_;
  bool atlasEnabled_ = true;
  std::vector<UiVertex> scratch_;
  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Command> commands_;
  std::vector<Cover> covers_;
  std::vector<Veil> veils_;
  std::vector<glm::ivec4> clipStack_;
};

}  // namespace engine
