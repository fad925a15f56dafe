#pragma once
// UiAtlas: the UI's textures packed into two pages — colour images into an RGBA page, font
// glyph atlases (single-channel coverage) into a coverage page — so that a whole interface,
// however many images and fonts it mixes, draws in one call. A texture is placed the first
// time it is drawn and found again by its id; one whose pixels changed is written again.
// The pages are GPU-resident: placing a texture queues its region for the backend, which
// writes it when it binds the page, before the frame's interface is drawn; the pixels are
// never held whole on the CPU. Writes that did not reach the GPU by the next frame are queued
// again as their textures are drawn, and a page whose GPU copy is gone is laid out anew.
// What cannot be placed (a render target, too large, nearest-filtered, or a full page) draws from its own
// texture as before; after such a miss the pages are laid out anew at the start of the next
// frame, larger while they can grow, so the regions of one frame never move under it.
// Every canvas draws through one shared atlas (Shared): the interface and the full-screen
// video over it then hold one set of pages between them, and a canvas that comes back finds
// its fonts still on the glyph page, with nothing to bake again.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

class UiAtlas {
 public:
  // Where a texture's [0, 1] coordinates land: page uv = offset + uv * scale. Glyph-page
  // coordinates are shifted right by kGlyphPageU, which is how a vertex names its page.
  struct Placement {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };
  static constexpr float kGlyphPageU = 2.0f;

  UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  // The atlas the canvases share: made when the first asks, gone (pages and all) with the
  // last holder. Its BeginFrame counts once a frame (Time::frameCount), however many draw
  // lists clear in it, so that no list's regions move under it within a frame.
  static std::shared_ptr<UiAtlas> Shared();

  // False when the texture draws on its own. nullptr is the solid-colour texel.
  bool Place(const Texture* texture, Placement& out);
  // Called once a frame before anything is placed: lays the pages out anew after a miss or
  // when their GPU copy was lost.
  void BeginFrame();
  // Gives both pages back to the GPU (nothing will draw from them for a while). The next
  // placement lays them out anew at the sizes they had.
  void Release();

  Texture& spritePage() { return sprites_.texture; }
  Texture& glyphPage() { return glyphs_.texture; }
  // Layouts made since creation (tests and statistics).
  int layouts() const { return layouts_; }

 private:
  struct Region {
    glm::ivec2 origin{0};  // of the image itself, inside any border
    glm::ivec2 size{0};
    uint32_t version = 0;  // of the texture as last queued for the page; 0: not on it
  };
  struct Page {
    Page(const char* name, TextureFormat format, glm::ivec2 maxSize, int border);
    Texture texture;
    glm::ivec2 size;
    glm::ivec2 releasedSize{0};  // what a released page comes back at
    glm::ivec2 maxSize;
    int border;
    // Shelf packing: rows left to right, each as tall as its tallest image.
    glm::ivec2 cursor{0};
    int shelfHeight = 0;
    std::unordered_map<uint64_t, Region> regions;
    bool missed = false;

    void Reset(glm::ivec2 newSize);
    bool Allocate(glm::ivec2 image, glm::ivec2& origin);
    void Write(const Texture& from, Region& r);
    // Regions whose writes never reached the GPU are written again when next placed.
    void ForgetUnwritten();
  };

  void Layout();
  bool PlaceIn(Page& page, const Texture& texture, Placement& out);

  Page sprites_;
  Page glyphs_;
  // The solid-colour texel's block, placed first on every sprite page.
  Texture white_;
  int layouts_ = 0;
  int64_t frame_ = 0;
  int64_t lastLayoutFrame_ = -1000;
  // The shared atlas's: the frame whose BeginFrame ran.
  bool oncePerFrame_ = false;
  uint64_t begunFrame_ = UINT64_MAX;
};

}  // namespace engine
