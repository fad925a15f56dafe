#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>

#include <SDL.h>
#include <stb_truetype.h>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstAtlasSide = 512;
constexpr int kMaxAtlasSide = 4096;
constexpr int kGlyphPadding = 1;
constexpr float kSyntheticSpaceEm = 0.25f;
constexpr glm::vec2 kRimGrid{1.0f, 2.0f};
constexpr int kFirstRimAtlasSide = 64;

std::vector<uint32_t> DefaultCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
  for (uint32_t c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  // Typographic punctuation that copy-pasted strings bring along.
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
    cps.push_back(c);
  return cps;
}

std::string CacheKey(const std::string& path, const FontOptions& o) {
  std::string key = path + "|" + std::to_string(o.bakeSize) + "|" + std::to_string(o.oversampleX) + "x" +
                    std::to_string(o.oversampleY);
  if (o.rimEm > 0.0f)
    key += "|rim" + std::to_string(o.rimEm) + "@" + std::to_string(o.faceAlpha) + "/" +
           std::to_string(o.rimAlpha);
  for (uint32_t c : o.codepoints) key += "," + std::to_string(c);
  return key;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = fmt::format("Font: cannot open '{}' (SDL_RWFromFile: {}); texts using it draw nothing", path,
                        SDL_GetError());
    return false;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size <= 0) {
    error = fmt::format("Font: '{}' is empty or its size is unknown (SDL_RWsize: {})", path, SDL_GetError());
    SDL_RWclose(rw);
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < out.size()) {
    const std::size_t n = SDL_RWread(rw, out.data() + got, 1, out.size() - got);
    if (n == 0) break;
    got += n;
  }
  // A failed close loses nothing that was read.
  SDL_RWclose(rw);
  if (got != out.size()) {
    error = fmt::format("Font: read {} of {} bytes of '{}' (SDL_RWread: {})", got, out.size(), path,
                        SDL_GetError());
    return false;
  }
  return true;
}

// Everything that lays the glyphs out and draws their coverage; the same inputs give the same
// atlas, which is how a released atlas is made again.
struct AtlasRecipe {
  std::shared_ptr<const std::vector<unsigned char>> data;
  int offset = 0;
  float bakeSize = 0.0f;
  int oversampleX = 1;
  int oversampleY = 1;
  std::vector<int> codepoints;
  int width = 0;
  int height = 0;
  // The packed rows the atlas keeps (0: all of them): the glyphs end well above the last row.
  int keptHeight = 0;
  float rimEm = 0.0f;
  float faceAlpha = 1.0f;
  float rimAlpha = 1.0f;

  // The rim's reach in texels along x and y.
  glm::vec2 Reach() const {
    return glm::vec2(rimEm * bakeSize) * glm::vec2(std::max(1, oversampleX), std::max(1, oversampleY));
  }
  // A baked rim's texels per texel of glyph coverage, along x and y. The rim composite is
  // sharper than the coverage it comes from, and filtering it from rows as coarse would soften
  // its edges where type is drawn larger than it was baked (the columns are oversampled already).
  glm::vec2 Grid() const { return rimEm > 0.0f ? kRimGrid : glm::vec2(1.0f); }
  int KeptHeight() const { return keptHeight > 0 ? keptHeight : height; }
  glm::ivec2 Size() const { return glm::ivec2(glm::vec2(width, KeptHeight()) * Grid()); }
  // Texels each glyph's box grows by to hold its rim, with one more for the bilinear taps.
  int Grow() const {
    if (rimEm <= 0.0f) return 0;
    const glm::vec2 r = Reach();
    return static_cast<int>(std::ceil(std::max(r.x, r.y))) + 1;
  }
};

// Bilinear coverage at `q` (texels, texel i spanning [i, i + 1]) as the GPU reads it, empty
// outside the glyph's box `box` (min x, min y, max x, max y), as the text program reads it.
float CoverageAt(const std::vector<unsigned char>& src, int w, int h, glm::vec4 box, glm::vec2 q) {
  constexpr float kEdge = 0.01f;  // a sample on the box's edge counts as inside
  if (q.x < box.x - kEdge || q.y < box.y - kEdge || q.x > box.z + kEdge || q.y > box.w + kEdge) return 0.0f;
  const glm::vec2 f = q - 0.5f;
  const glm::vec2 base = glm::floor(f);
  const glm::vec2 t = f - base;
  const auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<float>(
               src[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]) /
           255.0f;
  };
  const int x0 = static_cast<int>(base.x), y0 = static_cast<int>(base.y);
  const float top = texel(x0, y0) * (1.0f - t.x) + texel(x0 + 1, y0) * t.x;
  const float bottom = texel(x0, y0 + 1) * (1.0f - t.x) + texel(x0 + 1, y0 + 1) * t.x;
  return top * (1.0f - t.y) + bottom * t.y;
}

// Paints each glyph's rim into its grown box: the face and the eight offset copies composited
// the way the text program composites them, so the baked texel is the pixel it would draw.
void BakeRims(const AtlasRecipe& r, const std::vector<stbtt_packedchar>& packed,
              std::vector<unsigned char>& coverage) {
  const int grow = r.Grow();
  const glm::vec2 reach = r.Reach();
  const glm::vec2 offsets[8] = {{reach.x, reach.y},   {reach.x, -reach.y}, {-reach.x, reach.y},
                                {-reach.x, -reach.y}, {reach.x, 0.0f},     {-reach.x, 0.0f},
                                {0.0f, reach.y},      {0.0f, -reach.y}};
  const std::vector<unsigned char> thin = coverage;
  const glm::vec2 grid = r.Grid();
  const glm::ivec2 size = r.Size();
  coverage.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y), 0);
  for (const stbtt_packedchar& g : packed) {
    if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;  // nothing to draw (a space)
    const glm::vec4 box{g.x0, g.y0, g.x1, g.y1};
    // The glyph's quad ends sharply at the rim's reach; a texel beyond that edge holds the
    // value just inside it, so that filtering near the edge does not fade what the quad cuts.
    const glm::vec2 lo = glm::vec2(box.x, box.y) - reach + 0.01f,
                    hi = glm::vec2(box.z, box.w) + reach - 0.01f;
    const glm::ivec2 from = glm::ivec2(glm::floor(glm::vec2(g.x0 - grow, g.y0 - grow) * grid));
    const glm::ivec2 to = glm::min(glm::ivec2(glm::ceil(glm::vec2(g.x1 + grow, g.y1 + grow) * grid)), size);
    for (int y = std::max(0, from.y); y < to.y; ++y)
      for (int x = std::max(0, from.x); x < to.x; ++x) {
        const glm::vec2 texel = (glm::vec2(x, y) + 0.5f) / grid;
        const glm::vec2 centre = glm::clamp(texel, lo, hi);
        float clear = 1.0f - r.faceAlpha * CoverageAt(thin, r.width, r.height, box, centre);
        for (const glm::vec2& o : offsets)
          clear *= 1.0f - r.rimAlpha * CoverageAt(thin, r.width, r.height, box, centre + o);
        coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.x) +
                 static_cast<std::size_t>(x)] =
            static_cast<unsigned char>(std::lround((1.0f - clear) * 255.0f));
      }
  }
}

// Cuts the atlas to the rows the recipe keeps, giving the rest of the memory back.
void KeepRows(const AtlasRecipe& r, std::vector<unsigned char>& coverage) {
  const std::size_t kept = static_cast<std::size_t>(r.Size().x) * static_cast<std::size_t>(r.Size().y);
  if (coverage.size() > kept) coverage.resize(kept);
  if (coverage.capacity() > coverage.size()) coverage.shrink_to_fit();
}

// The rows down to the lowest glyph's rim, and one empty row under it for the filter to read,
// as the gaps between glyphs are.
int RowsInUse(const AtlasRecipe& r, const std::vector<stbtt_packedchar>& packed) {
  int bottom = 0;
  for (const stbtt_packedchar& g : packed)
    if (g.x1 > g.x0 && g.y1 > g.y0) bottom = std::max(bottom, g.y1 + r.Grow());
  return std::min(r.height, bottom + 1);
}

// False when the glyphs do not fit (or stb refuses the size).
bool Pack(const AtlasRecipe& r, std::vector<stbtt_packedchar>& packed, std::vector<unsigned char>& coverage) {
  packed.assign(r.codepoints.size(), stbtt_packedchar{});
  coverage.assign(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), 0);
  // A baked rim needs room around each glyph (twice its growth between neighbours) and a
  // margin at the atlas's edges: the glyphs are packed inside that margin.
  const int grow = r.Grow();
  if (r.width <= 2 * grow || r.height <= 2 * grow) return false;
  stbtt_pack_context ctx;
  unsigned char* inner = coverage.data() +
                         static_cast<std::size_t>(grow) * static_cast<std::size_t>(r.width) +
                         static_cast<std::size_t>(grow);
  if (!stbtt_PackBegin(&ctx, inner, r.width - 2 * grow, r.height - 2 * grow, r.width,
                       std::max(kGlyphPadding, 2 * grow + 1), nullptr))
    return false;
  stbtt_PackSetOversampling(&ctx, static_cast<unsigned>(std::max(1, r.oversampleX)),
                            static_cast<unsigned>(std::max(1, r.oversampleY)));
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(r.bakeSize);
  range.array_of_unicode_codepoints = const_cast<int*>(r.codepoints.data());
  range.num_chars = static_cast<int>(r.codepoints.size());
  range.chardata_for_range = packed.data();
  const bool fit = stbtt_PackFontRanges(&ctx, r.data->data(), r.offset, &range, 1) != 0;
  stbtt_PackEnd(&ctx);
  if (!fit) return false;
  if (grow == 0) {
    KeepRows(r, coverage);
    return true;
  }
  for (stbtt_packedchar& g : packed) {
    if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;
    g.x0 = static_cast<unsigned short>(g.x0 + grow);
    g.y0 = static_cast<unsigned short>(g.y0 + grow);
    g.x1 = static_cast<unsigned short>(g.x1 + grow);
    g.y1 = static_cast<unsigned short>(g.y1 + grow);
  }
  BakeRims(r, packed, coverage);
  KeepRows(r, coverage);
  return true;
}

// A font file's bytes, read once for every font baked from it while any of them lives (the
// titles' rim fonts are the text font's file again): stb_truetype reads them in place.
std::shared_ptr<const std::vector<unsigned char>> SharedFileData(const std::string& path,
                                                                 std::string& error) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
  std::lock_guard lock(mutex);
  std::weak_ptr<const std::vector<unsigned char>>& entry = files[path];
  if (auto data = entry.lock()) return data;
  auto data = std::make_shared<std::vector<unsigned char>>();
  if (!ReadWholeFile(path, *data, error)) return nullptr;
  entry = data;
  return data;
}

std::mutex gCacheMutex;
struct CacheEntry {
  std::weak_ptr<Font> font;
  // A bake started by Prepare and not yet claimed by Load.
  std::shared_future<std::shared_ptr<Font>> baking;
};
std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

}  // namespace

struct Font::Impl {
  std::shared_ptr<const std::vector<unsigned char>> data;  // stb_truetype reads it in place for kerning
  stbtt_fontinfo info{};
  float scale = 1.0f;
};

Font::Font(std::string path) : path_(std::move(path)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Make(const std::string& path, const FontOptions& options) {
  std::shared_ptr<Font> font(new Font(path));
  font->valid_ = font->Bake(options);
  return font;
}

void Font::Prepare(const std::string& path, const FontOptions& options) {
#ifndef __EMSCRIPTEN__
  const std::string key = CacheKey(path, options);
  std::lock_guard lock(gCacheMutex);
  CacheEntry& entry = Cache()[key];
  if (entry.baking.valid() || !entry.font.expired()) return;
  entry.baking = std::async(std::launch::async, &Font::Make, path, options).share();
#else
  // The browser build has no threads; Load bakes when it is first asked.
  (void)path;
  (void)options;
#endif
}

std::shared_ptr<Font> Font::Load(const std::string& path, const FontOptions& options) {
  const std::string key = CacheKey(path, options);
  std::shared_future<std::shared_ptr<Font>> baking;
  {
    std::lock_guard lock(gCacheMutex);
    CacheEntry& entry = Cache()[key];
    if (std::shared_ptr<Font> f = entry.font.lock()) return f;
    baking = entry.baking;
  }
  std::shared_ptr<Font> font = baking.valid() ? baking.get() : Make(path, options);
  {
    std::lock_guard lock(gCacheMutex);
    CacheEntry& entry = Cache()[key];
    entry.font = font;
    entry.baking = {};
  }
  // Said here, on the caller's thread, whichever thread baked it.
  if (!font->bakeError_.empty()) {
    log::Error("{}", font->bakeError_);
    font->bakeError_.clear();
  }
  return font;
}

bool Font::Bake(const FontOptions& options) {
  auto impl = std::make_unique<Impl>();
  const std::shared_ptr<const std::vector<unsigned char>> data = SharedFileData(path_, bakeError_);
  if (!data) return false;
  impl->data = data;
  const int offset = stbtt_GetFontOffsetForIndex(data->data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, data->data(), offset)) {
    bakeError_ =
        fmt::format("Font: '{}' is not a TrueType font stb_truetype can read (stbtt_InitFont failed)", path_);
    return false;
  }
  bakeSize_ = options.bakeSize > 0.0f ? options.bakeSize : FontOptions{}.bakeSize;
  impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, bakeSize_);
  int asc = 0;
  int desc = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * impl->scale;
  descent_ = static_cast<float>(desc) * impl->scale;
  lineGap_ = static_cast<float>(gap) * impl->scale;

  // Only glyphs the font has: stb would otherwise report the whole pack as failed.
  std::vector<uint32_t> wanted = options.codepoints.empty() ? DefaultCodepoints() : options.codepoints;
  wanted.push_back(' ');  // every font needs to separate words, icon rows included
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  AtlasRecipe recipe;
  recipe.data = data;
  recipe.offset = offset;
  recipe.bakeSize = bakeSize_;
  recipe.oversampleX = options.oversampleX;
  recipe.oversampleY = options.oversampleY;
  recipe.rimEm = std::max(0.0f, options.rimEm);
  recipe.faceAlpha = std::clamp(options.faceAlpha, 0.0f, 1.0f);
  recipe.rimAlpha = std::clamp(options.rimAlpha, 0.0f, 1.0f);
  rimPixels_ = recipe.rimEm * bakeSize_;
  faceAlpha_ = recipe.faceAlpha;
  rimAlpha_ = recipe.rimAlpha;
  for (uint32_t c : wanted)
    if (stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c)) != 0)
      recipe.codepoints.push_back(static_cast<int>(c));
  if (recipe.codepoints.empty()) {
    bakeError_ = fmt::format("Font: '{}' has none of the {} requested glyphs", path_, wanted.size());
    return false;
  }

  std::vector<stbtt_packedchar> packed;
  std::vector<unsigned char> coverage;
  // A rim font holds a title's few letters: it starts small, for the UI atlas's sake.
  recipe.width = recipe.rimEm > 0.0f ? kFirstRimAtlasSide : kFirstAtlasSide;
  recipe.height = recipe.width;
  while (!Pack(recipe, packed, coverage)) {
    if (recipe.width >= kMaxAtlasSide && recipe.height >= kMaxAtlasSide) {
      bakeError_ =
          fmt::format("Font: {} glyphs of '{}' at {} px do not fit a {}x{} atlas (stbtt_PackFontRanges)",
                      recipe.codepoints.size(), path_, bakeSize_, recipe.width, recipe.height);
      return false;
    }
    if (recipe.width <= recipe.height)
      recipe.width *= 2;
    else
      recipe.height *= 2;
  }
  recipe.keptHeight = RowsInUse(recipe, packed);
  KeepRows(recipe, coverage);
  const int w = recipe.width;
  const int h = recipe.keptHeight;

  glyphs_.reserve(recipe.codepoints.size());
  for (std::size_t i = 0; i < recipe.codepoints.size(); ++i) {
    float x = 0.0f;
    float y = 0.0f;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), w, h, static_cast<int>(i), &x, &y, &q, 0);
    Glyph g;
    g.codepoint = static_cast<uint32_t>(recipe.codepoints[i]);
    g.offsetMin = {q.x0, q.y0};
    g.offsetMax = {q.x1, q.y1};
    g.uvMin = {q.s0, q.t0};
    g.uvMax = {q.s1, q.t1};
    if (recipe.rimEm > 0.0f && q.x1 > q.x0 && q.y1 > q.y0) {
      // The box grows by the rim's reach exactly, where the outlined quad it stands for ends.
      const glm::vec2 reach = recipe.Reach();
      const glm::vec2 pixels =
          reach / glm::vec2(std::max(1, recipe.oversampleX), std::max(1, recipe.oversampleY));
      const glm::vec2 uv = reach / glm::vec2(w, h);
      g.offsetMin -= pixels;
      g.offsetMax += pixels;
      g.uvMin -= uv;
      g.uvMax += uv;
    }
    g.advance = x;
    glyphs_.push_back(g);
  }

  if (!Find(' ')) {
    // A font without a space (icon fonts) still gets one, a quarter of an em wide.
    Glyph space;
    space.codepoint = ' ';
    space.advance = bakeSize_ * kSyntheticSpaceEm;
    glyphs_.insert(std::lower_bound(glyphs_.begin(), glyphs_.end(), space.codepoint,
                                    [](const Glyph& g, uint32_t c) { return g.codepoint < c; }),
                   space);
  }

  // Coverage alone: a quarter of an RGBA atlas, drawn as white with that alpha. Once the GPU
  // or the UI atlas holds it the CPU copy goes; the recipe makes it again if it is ever needed.
  texture_ = std::make_shared<Texture>("font:" + path_, recipe.Size().x, recipe.Size().y, std::move(coverage),
                                       true, TextureFormat::Alpha8);
  texture_->SetPixelSource([recipe = std::move(recipe)] {
    std::vector<stbtt_packedchar> again;
    std::vector<unsigned char> pixels;
    Pack(recipe, again, pixels);
    return pixels;
  });
  impl_ = std::move(impl);
  return true;
}

const Font::Glyph* Font::Find(uint32_t codepoint) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), codepoint,
                             [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
  return (it != glyphs_.end() && it->codepoint == codepoint) ? &*it : nullptr;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  if (!impl_) return 0.0f;
  const int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(k) * impl_->scale;
}

void Font::ReportMissing(uint32_t codepoint) const {
  if (std::find(reportedMissing_.begin(), reportedMissing_.end(), codepoint) != reportedMissing_.end())
    return;
  reportedMissing_.push_back(codepoint);
  log::Warn("Font '{}': no glyph for U+{:04X}; add it to the font's codepoints (it is skipped)", path_,
            codepoint);
}

}  // namespace engine
