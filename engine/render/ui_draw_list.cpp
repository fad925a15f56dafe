#include "engine/render/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
// Quads are two triangles sharing the top-left to bottom-right diagonal.
constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// A solid-colour quad at least this large (window pixels) draws apart, through the program
// that samples nothing: on a software rasteriser the atlas program's two samples are most of
// what a screen-sized veil costs, which is worth a draw call.
constexpr float kSolidApartArea = 256.0f * 256.0f;

glm::vec4 BoundsOf(const UiVertex* v, uint32_t count) {
  glm::vec2 lo = v[0].position, hi = v[0].position;
  for (uint32_t i = 1; i < count; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return {lo, hi};
}

// Corners top-left, top-right, bottom-right, bottom-left, axis-aligned, of one colour.
bool IsFlatRectangle(const UiVertex* q) {
  const bool axisAligned = q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
                           q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x;
  return axisAligned && q[0].color == q[1].color && q[0].color == q[2].color && q[0].color == q[3].color;
}

float QuadArea(const UiVertex* q) {
  const glm::vec2 a = q[2].position - q[0].position, b = q[3].position - q[1].position;
  return 0.5f * std::fabs(a.x * b.y - a.y * b.x);
}

glm::ivec4 Intersect(const glm::ivec4& a, const glm::ivec4& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.z, b.x + b.z);
  const int y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

UiDrawList::UiDrawList(std::shared_ptr<UiAtlas> atlas)
    : atlas_(atlas ? std::move(atlas) : std::make_shared<UiAtlas>()) {}

void UiDrawList::Clear() {
  if (atlasEnabled_) atlas_->BeginFrame();
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  covers_.clear();
  veils_.clear();
  clipStack_.clear();
}

const UiDrawList::Cover* UiDrawList::LastCoverOf(const glm::vec4& area) const {
  for (auto it = covers_.rbegin(); it != covers_.rend(); ++it)
    if (it->rect.x <= area.x && it->rect.y <= area.y && it->rect.z >= area.z && it->rect.w >= area.w)
      return &*it;
  return nullptr;
}

void UiDrawList::PushClip(const glm::ivec4& rect) {
  glm::ivec4 clip{rect.x, rect.y, std::max(0, rect.z), std::max(0, rect.w)};
  if (!clipStack_.empty()) clip = Intersect(clipStack_.back(), clip);
  clipStack_.push_back(clip);
}

void UiDrawList::PopClip() {
  if (clipStack_.empty()) {
    log::Error("UiDrawList::PopClip without a matching PushClip");
    return;
  }
  clipStack_.pop_back();
}

std::size_t UiDrawList::CommandFor(Texture* texture, const glm::ivec4& clip, bool outlined,
                                   const glm::vec4& bounds) {
  const auto overlaps = [&bounds](const glm::vec4& b) {
    return bounds.x < b.z && b.x < bounds.z && bounds.y < b.w && b.y < bounds.w;
  };
  // Text sits between the images it labels, so a few commands back is where a match is found.
  constexpr std::size_t kLookBack = 4;
  const std::size_t n = commands_.size();
  for (std::size_t back = 0; back < std::min(n, kLookBack); ++back) {
    const std::size_t i = n - 1 - back;
    const Command& c = commands_[i];
    if (c.texture == texture && c.clip == clip && c.outlined == outlined) return i;
    if (overlaps(c.bounds)) break;
  }
  Command c;
  c.texture = texture;
  c.glyphs = !outlined && texture == &atlas_->spritePage() ? &atlas_->glyphPage() : nullptr;
  c.outlined = outlined;
  c.clip = clip;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.bounds = bounds;
  commands_.push_back(c);
  return n;
}

void UiDrawList::Append(std::size_t at, const UiVertex* vertices, uint32_t vertexCount,
                        const uint16_t* indices, uint32_t indexCount) {
  Command& cmd = commands_[at];
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (uint32_t v = 0; v < vertexCount; ++v) {
    const glm::vec2 p = vertices[v].position;
    cmd.bounds =
        glm::vec4(glm::min(glm::vec2(cmd.bounds), p), glm::max(glm::vec2(cmd.bounds.z, cmd.bounds.w), p));
  }
  const auto end = indices_.begin() + cmd.firstIndex + cmd.indexCount;
  auto pos = indices_.insert(end, indexCount, 0u);
  for (uint32_t i = 0; i < indexCount; ++i) *pos++ = base + (indices ? indices[i] : kQuadIndices[i]);
  cmd.indexCount += indexCount;
  for (std::size_t later = at + 1; later < commands_.size(); ++later)
    commands_[later].firstIndex += indexCount;
}

bool UiDrawList::ClipQuad(UiVertex (&q)[4], const glm::ivec4& clip, bool& empty) {
  const bool uvAligned =
      q[0].uv.y == q[1].uv.y && q[2].uv.y == q[3].uv.y && q[0].uv.x == q[3].uv.x && q[1].uv.x == q[2].uv.x;
  if (!IsFlatRectangle(q) || !uvAligned) return false;
  // Along one axis: the span [a, b] (either way round) with coordinates ua, ub, cut to [lo, hi].
  const auto cut = [&](float& a, float& b, float& ua, float& ub, float lo, float hi) {
    const float from = std::min(a, b), to = std::max(a, b);
    const float c0 = std::max(from, lo), c1 = std::min(to, hi);
    if (c1 <= c0) return false;
    const float span = b - a;
    const float u0 = ua, u1 = ub;
    const auto at = [&](float x) { return span == 0.0f ? u0 : u0 + (u1 - u0) * (x - a) / span; };
    const float na = a <= b ? c0 : c1, nb = a <= b ? c1 : c0;
    ua = at(na);
    ub = at(nb);
    a = na;
    b = nb;
    return true;
  };
  float x0 = q[0].position.x, x1 = q[1].position.x, y0 = q[0].position.y, y1 = q[3].position.y;
  float u0 = q[0].uv.x, u1 = q[1].uv.x, v0 = q[0].uv.y, v1 = q[3].uv.y;
  const auto lo = glm::vec2(clip.x, clip.y), hi = glm::vec2(clip.x + clip.z, clip.y + clip.w);
  if (!cut(x0, x1, u0, u1, lo.x, hi.x) || !cut(y0, y1, v0, v1, lo.y, hi.y)) {
    empty = true;
    return true;
  }
  q[0].position = {x0, y0};
  q[1].position = {x1, y0};
  q[2].position = {x1, y1};
  q[3].position = {x0, y1};
  q[0].uv = {u0, v0};
  q[1].uv = {u1, v0};
  q[2].uv = {u1, v1};
  q[3].uv = {u0, v1};
  return true;
}

bool UiDrawList::ClipForQuad(UiVertex (&q)[4], glm::ivec4& clip) const {
  clip = clipStack_.empty() ? glm::ivec4{0, 0, 0, 0} : clipStack_.back();
  if (clip.z <= 0) return true;
  bool empty = false;
  if (!ClipQuad(q, clip, empty)) return true;
  clip = glm::ivec4{0, 0, 0, 0};
  return !empty;
}

void UiDrawList::AddOutlinedQuad(Texture* font, const UiVertex (&corners)[4]) {
  if (!font) return;
  if (!clipStack_.empty() && (clipStack_.back().z == 0 || clipStack_.back().w == 0)) return;
  UiVertex q[4] = {corners[0], corners[1], corners[2], corners[3]};
  glm::ivec4 clip;
  if (!ClipForQuad(q, clip)) return;
  if (std::all_of(std::begin(q), std::end(q),
                  [](const UiVertex& v) { return v.color.a <= 0.0f && v.rimColor.a <= 0.0f; }))
    return;
  Texture* drawn = font;
  UiAtlas::Placement place;
  // Only the coverage page will do: the text program reads nothing else.
  if (atlasEnabled_ && atlas_->Place(font, place) && place.offset.x >= UiAtlas::kGlyphPageU) {
    drawn = &atlas_->glyphPage();
    const glm::vec2 offset = place.offset - glm::vec2(UiAtlas::kGlyphPageU, 0.0f);
    for (UiVertex& v : q) {
      v.uv = offset + v.uv * place.scale;
      v.glyphRect = glm::vec4(offset + glm::vec2(v.glyphRect.x, v.glyphRect.y) * place.scale,
                              offset + glm::vec2(v.glyphRect.z, v.glyphRect.w) * place.scale);
      v.rimReach = glm::vec3(glm::vec2(v.rimReach) * place.scale, v.rimReach.z);
    }
  }
  // A pixel centre that falls on the glyph's edge counts as inside, as the rasteriser counted
  // it for the quad drawn alone: a hundredth of a texel more each way.
  if (drawn->width() > 0 && drawn->height() > 0) {
    const glm::vec2 slack = 0.01f / glm::vec2(drawn->width(), drawn->height());
    for (UiVertex& v : q) v.glyphRect += glm::vec4(-slack, slack);
  }
  Append(CommandFor(drawn, clip, true, BoundsOf(q, 4)), q, 4, nullptr, 6);
}

void UiDrawList::AddQuad(Texture* texture, const UiVertex (&corners)[4]) {
  AddTriangles(texture, corners, 4, nullptr, 0);
}

void UiDrawList::AddTriangles(Texture* texture, const UiVertex* vertices, uint32_t vertexCount,
                              const uint16_t* indices, uint32_t indexCount) {
  // Inside a clip that has shrunk to nothing, the geometry could never be seen.
  if (!clipStack_.empty() && (clipStack_.back().z == 0 || clipStack_.back().w == 0)) return;
  const bool quad = indices == nullptr;
  if (quad && vertexCount != 4) {
    log::Error("UiDrawList: a quad needs 4 corners, got {}", vertexCount);
    return;
  }
  if (!quad) {
    for (uint32_t i = 0; i < indexCount; ++i) {
      if (indices[i] >= vertexCount) {
        log::Error("UiDrawList: index {} refers past the {} vertices given; triangles dropped", indices[i],
                   vertexCount);
        return;
      }
    }
  }
  // A pushed clip is never "none", even when it is as large as the screen: the command's
  // width 0 means unclipped, so an open clip always carries its real rectangle.
  glm::ivec4 clip = clipStack_.empty() ? glm::ivec4{0, 0, 0, 0} : clipStack_.back();
  scratch_.assign(vertices, vertices + vertexCount);
  if (quad && clip.z > 0) {
    UiVertex q[4] = {scratch_[0], scratch_[1], scratch_[2], scratch_[3]};
    bool empty = false;
    if (ClipQuad(q, clip, empty)) {
      if (empty) return;
      std::copy(std::begin(q), std::end(q), scratch_.begin());
      clip = glm::ivec4{0, 0, 0, 0};
    }
  }
  // Nothing of it would show: no pixel pays for it.
  if (std::all_of(scratch_.begin(), scratch_.end(), [](const UiVertex& v) { return v.color.a <= 0.0f; }))
    return;
  Texture* drawn = texture;
  UiAtlas::Placement place;
  const bool solidApart = quad && texture == nullptr && QuadArea(scratch_.data()) >= kSolidApartArea;
  if (atlasEnabled_ && !solidApart) {
    // Coordinates outside [0, 1] clamp at the texture's edge, which a page cannot copy.
    constexpr float kSlack = 1e-4f;
    bool inside = true;
    if (texture)
      for (const UiVertex& v : scratch_)
        inside = inside && v.uv.x >= -kSlack && v.uv.x <= 1.0f + kSlack && v.uv.y >= -kSlack &&
                 v.uv.y <= 1.0f + kSlack;
    if (inside && atlas_->Place(texture, place)) {
      drawn = &atlas_->spritePage();
      for (UiVertex& v : scratch_) v.uv = place.offset + glm::clamp(v.uv, 0.0f, 1.0f) * place.scale;
    }
  }
  const glm::vec4 bounds = BoundsOf(scratch_.data(), vertexCount);
  const std::size_t at = CommandFor(drawn, clip, false, bounds);
  // Only a quad that needs no blending and no scissor hides what is under it whole: solid,
  // opaque at every corner, one colour, its own rectangle.
  if (solidApart && clip.z == 0 && IsFlatRectangle(scratch_.data())) {
    if (scratch_[0].color.a >= 1.0f)
      covers_.push_back({at, commands_[at].indexCount, bounds, scratch_[0].color});
    else if (commands_[at].indexCount == 0)
      veils_.push_back({at, bounds, scratch_[0].color});
  }
  Append(at, scratch_.data(), vertexCount, indices, quad ? 6 : indexCount);
}

}  // namespace engine
