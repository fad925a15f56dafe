#include "engine/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
// Sprite pages start small (the interface's images are small) and glyph pages with room for
// a 64 px text font (1024 square), an icon font and the titles' two rim fonts (512 square
// each), in whatever order they are first drawn: two shelves of the small ones beside the
// text font's, so the first frame already draws in one call; both may double up to this side.
// Each texel of a page is held twice, by the page and by the driver, so a page no larger than
// its fonts matters.
constexpr glm::ivec2 kFirstSpritePage{512, 512};
constexpr glm::ivec2 kFirstGlyphPage{1024, 2048};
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
  const std::size_t bytes = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
                            static_cast<std::size_t>(texture.bytesPerPixel());
  texture = Texture(texture.name(), size.x, size.y, std::vector<uint8_t>(bytes, 0), true, texture.format());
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

void UiAtlas::Page::Copy(const Texture& from, const Region& r) {
  const int bpp = texture.bytesPerPixel();
  std::vector<uint8_t>& dst = texture.EditPixels();
  const std::vector<uint8_t>& src = from.pixels();
  const int w = r.size.x, h = r.size.y;
  // Rows of the image with its border: edge rows and columns repeat the image's own edge.
  for (int y = -border; y < h + border; ++y) {
    const int sy = std::clamp(y, 0, h - 1);
    uint8_t* row = dst.data() + (static_cast<std::size_t>(r.origin.y + y) * static_cast<std::size_t>(size.x) +
                                 static_cast<std::size_t>(r.origin.x)) *
                                    static_cast<std::size_t>(bpp);
    const uint8_t* srow = src.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) * bpp;
    std::memcpy(row, srow, static_cast<std::size_t>(w) * bpp);
    for (int b = 1; b <= border; ++b) {
      std::memcpy(row - b * bpp, srow, static_cast<std::size_t>(bpp));
      std::memcpy(row + (w - 1 + b) * bpp, srow + (w - 1) * bpp, static_cast<std::size_t>(bpp));
    }
  }
  // The page holds them now; a font atlas makes them again if the page is ever laid out anew.
  from.ReleasePixelsAfterFrame();
}

UiAtlas::UiAtlas()
    : sprites_("ui-atlas:sprites", TextureFormat::Rgba8, {kMaxPageSide, kMaxPageSide}, kSpriteBorder),
      glyphs_("ui-atlas:glyphs", TextureFormat::Alpha8, {kMaxPageSide, kMaxPageSide}, 0) {}

void UiAtlas::BeginFrame() {
  ++frame_;
  // A new or released atlas lays itself out when something is first placed in it.
  if (sprites_.size.x == 0) return;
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
  // The solid-colour texel: a white block at the sprite page's origin, sampled at its centre.
  glm::ivec2 origin;
  sprites_.Allocate({kWhiteSide, kWhiteSide}, origin);
  std::vector<uint8_t>& px = sprites_.texture.EditPixels();
  for (int y = -kSpriteBorder; y < kWhiteSide + kSpriteBorder; ++y)
    for (int x = -kSpriteBorder; x < kWhiteSide + kSpriteBorder; ++x)
      std::memset(px.data() + (static_cast<std::size_t>(origin.y + y) * sprites_.size.x + (origin.x + x)) * 4,
                  255, 4);
  white_.offset = (glm::vec2(origin) + glm::vec2(kWhiteSide * 0.5f)) / glm::vec2(sprites_.size);
  white_.scale = glm::vec2(0.0f);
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
    out = white_;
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
  if (r.version != texture.version()) {
    page.Copy(texture, r);
    r.version = texture.version();
  }
  const glm::vec2 pageSize(page.size);
  out.offset = glm::vec2(r.origin) / pageSize;
  out.scale = glm::vec2(r.size) / pageSize;
  if (&page == &glyphs_) out.offset.x += kGlyphPageU;
  return true;
}

}  // namespace engine
