#include "engine/render/ui_atlas.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {
namespace {
// Sprite pages start small: the interface's images (a rounded rectangle, a circle, a glow, a
// gradient and two 128 px icons) fill a quarter of a 256x512 page, and fit it in whatever
// order they are first drawn (a page 512 wide could end with two icons in different shelves,
// one above the other, and overflow at 256 tall). Glyph pages start with room for a 64 px
// text font (1024x681 once its empty rows are cut), an icon font (512x382) and the titles'
// two rim fonts (512x270 each), in whatever order they are first drawn: the text font's shelf
// and two shelves of the narrow ones, 1333 rows at most, so the first frame already draws in
// one call; both may double up to this side. A miss lays both pages out again, fonts and all,
// so the first sizes must hold the whole interface. Each texel of a page is held by the
// driver, so a page no larger than its contents matters.
constexpr glm::ivec2 kFirstSpritePage{256, 512};
constexpr glm::ivec2 kFirstGlyphPage{1024, 1344};
constexpr int kMaxPageSide = 2048;
// An image larger than this on either side keeps its own texture: it would crowd out the rest.
constexpr int kMaxImageSide = 1024;
// Colour images get a copy of their edge pixels around them, which is what clamp-to-edge
// sampled at their rim; glyph atlases already keep empty gaps between glyphs.
constexpr int kSpriteBorder = 1;
constexpr int kWhiteSide = 4;
// After a miss at the largest size, the pages are laid out again at most this often.
constexpr int64_t kFramesBetweenFullLayouts = 60;
}  // namespace

UiAtlas::Page::Page(const char* name, TextureFormat format, glm::ivec2 max, int b)
    : texture(name, 0, 0, {}, true, format), size(0), maxSize(max), border(b) {}

void UiAtlas::Page::Reset(glm::ivec2 newSize) {
  size = newSize;
  // New storage on the GPU, empty: every region is written into it again as it is placed.
  texture = Texture::GpuResident(texture.name(), size.x, size.y, texture.format());
  cursor = glm::ivec2(0);
  shelfHeight = 0;
  regions.clear();
  missed = false;
}

bool UiAtlas::Page::Allocate(glm::ivec2 image, glm::ivec2& origin) {
  const glm::ivec2 cell = image + 2 * border;
  if (cell.x > size.x || cell.y > size.y) return false;
  if (cursor.x + cell.x > size.x) {
    cursor = {0, cursor.y + shelfHeight};
    shelfHeight = 0;
  }
  if (cursor.y + cell.y > size.y) return false;
  origin = cursor + border;
  cursor.x += cell.x;
  shelfHeight = std::max(shelfHeight, cell.y);
  return true;
}

void UiAtlas::Page::Write(const Texture& from, Region& r) {
  r.version = texture.WriteRegion(r.origin.x, r.origin.y, from, border) ? from.version() : 0;
  // The page will hold them; a font atlas makes them again if the page is ever laid out anew.
  from.ReleasePixelsAfterFrame();
}

void UiAtlas::Page::ForgetUnwritten() {
  for (const Texture::RegionWrite& w : texture.pendingWrites())
    if (auto it = regions.find(w.sourceId); it != regions.end()) it->second.version = 0;
  texture.DropPendingWrites();
}

UiAtlas::UiAtlas()
    : sprites_("ui-atlas:sprites", TextureFormat::Rgba8, {kMaxPageSide, kMaxPageSide}, kSpriteBorder),
      glyphs_("ui-atlas:glyphs", TextureFormat::Alpha8, {kMaxPageSide, kMaxPageSide}, 0),
      white_("ui-atlas:white", kWhiteSide, kWhiteSide,
             std::vector<uint8_t>(static_cast<std::size_t>(kWhiteSide * kWhiteSide * 4), 255)) {}

std::shared_ptr<UiAtlas> UiAtlas::Shared() {
  static std::weak_ptr<UiAtlas> shared;
  std::shared_ptr<UiAtlas> atlas = shared.lock();
  if (!atlas) {
    atlas = std::make_shared<UiAtlas>();
    atlas->oncePerFrame_ = true;
    shared = atlas;
  }
  return atlas;
}

void UiAtlas::BeginFrame() {
  if (oncePerFrame_) {
    if (Time::frameCount() == begunFrame_) return;
    begunFrame_ = Time::frameCount();
  }
  ++frame_;
  // A new or released atlas lays itself out when something is first placed in it.
  if (sprites_.size.x == 0) return;
  // Last frame's writes were not drawn (no backend, or another canvas's list was); what they
  // held is written again as it is placed.
  sprites_.ForgetUnwritten();
  glyphs_.ForgetUnwritten();
  // Without the driver's copy there is no copy at all: the pages start again, as they are.
  if (sprites_.texture.gpuContentLost() || glyphs_.texture.gpuContentLost()) {
    Layout();
    return;
  }
  if (!sprites_.missed && !glyphs_.missed) return;
  if (frame_ - lastLayoutFrame_ < kFramesBetweenFullLayouts) {
    const auto atMax = [](const Page& p) { return p.size.x >= p.maxSize.x && p.size.y >= p.maxSize.y; };
    if ((!sprites_.missed || atMax(sprites_)) && (!glyphs_.missed || atMax(glyphs_))) return;
  }
  Layout();
}

void UiAtlas::Layout() {
  lastLayoutFrame_ = frame_;
  ++layouts_;
  const auto grown = [](const Page& p, glm::ivec2 initial) {
    if (p.size.x == 0) return p.releasedSize.x > 0 ? p.releasedSize : initial;
    glm::ivec2 s = p.size;
    if (!p.missed) return s;
    if (s.x <= s.y && s.x < p.maxSize.x)
      s.x = std::min(s.x * 2, p.maxSize.x);
    else if (s.y < p.maxSize.y)
      s.y = std::min(s.y * 2, p.maxSize.y);
    return s;
  };
  sprites_.Reset(grown(sprites_, kFirstSpritePage));
  glyphs_.Reset(grown(glyphs_, kFirstGlyphPage));
  // The solid-colour texel's block goes first, at the sprite page's origin.
  Placement white;
  PlaceIn(sprites_, white_, white);
}

void UiAtlas::Release() {
  for (Page* p : {&sprites_, &glyphs_}) {
    if (p->size.x == 0) continue;
    p->releasedSize = p->size;
    // The empty texture hands the page's GPU object back to the backend that made it.
    p->texture = Texture(p->texture.name(), 0, 0, {}, true, p->texture.format());
    p->size = glm::ivec2(0);
    p->cursor = glm::ivec2(0);
    p->shelfHeight = 0;
    p->regions = {};
    p->missed = false;
  }
}

bool UiAtlas::Place(const Texture* texture, Placement& out) {
  if (sprites_.size.x == 0) Layout();
  if (!texture) {
    // One texel at the white block's centre, whatever the corners said.
    if (!PlaceIn(sprites_, white_, out)) return false;
    out.offset += out.scale * 0.5f;
    out.scale = glm::vec2(0.0f);
    return true;
  }
  // A render target's pixels live on the GPU only, and change every frame.
  if (texture->renderTarget() || texture->width() <= 0 || texture->height() <= 0 || !texture->linearFilter())
    return false;
  if (texture->width() > kMaxImageSide || texture->height() > kMaxImageSide) return false;
  return PlaceIn(texture->format() == TextureFormat::Alpha8 ? glyphs_ : sprites_, *texture, out);
}

bool UiAtlas::PlaceIn(Page& page, const Texture& texture, Placement& out) {
  const glm::ivec2 size{texture.width(), texture.height()};
  auto it = page.regions.find(texture.id());
  if (it == page.regions.end() || it->second.size != size) {
    if (it != page.regions.end()) page.regions.erase(it);
    Region r;
    r.size = size;
    if (!page.Allocate(size, r.origin)) {
      page.missed = true;
      return false;
    }
    r.version = 0;
    it = page.regions.emplace(texture.id(), r).first;
  }
  Region& r = it->second;
  if (r.version != texture.version()) page.Write(texture, r);
  const glm::vec2 pageSize(page.size);
  out.offset = glm::vec2(r.origin) / pageSize;
  out.scale = glm::vec2(r.size) / pageSize;
  if (&page == &glyphs_) out.offset.x += kGlyphPageU;
  return true;
}

}  // namespace engine
