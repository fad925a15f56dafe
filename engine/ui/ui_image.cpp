/*
 * Builds the geometry of an image in one of three ways: a single quad, a nine-patch with borders
 * of fixed size, or a part of the sprite cut off by the fill amount, straight or as a radial
 * sweep. Populate drops invisible or empty images and picks the way; the helpers work in the
 * node's local space, with y upwards, and pair each point with a texture coordinate whose v runs
 * downwards. Simple and filled images go through DrawRect to keep the sprite's aspect, while
 * sliced ones take the whole rectangle.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Texture coordinate of a point given as fractions of the region (fy measured upwards).
glm::vec2 RegionUv(const glm::vec4& uv, float fx, float fy) {
  // The flip happens here: for a region covering the whole texture, fy 0 gives v 1 and fy 0.25
  // gives v 0.75.
  return {uv.x + fx * (uv.z - uv.x), uv.w + fy * (uv.y - uv.w)};
}

glm::vec2 Fraction(const UiRect& r, glm::vec2 p) {
  return {r.size.x > 0.0f ? (p.x - r.min.x) / r.size.x : 0.0f,
          r.size.y > 0.0f ? (p.y - r.min.y) / r.size.y : 0.0f};
}

}  // namespace

void UiImage::SetFillAmount(float amount) {
  // NaN fails every comparison, so it would pass through std::clamp and then through Populate's
  // test for an empty fill.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

UiRect UiImage::DrawRect(const UiRect& r) const {
  const glm::vec2 px = sprite_.pixelSize();
  if (!preserveAspect_ || px.x <= 0.0f || px.y <= 0.0f || r.size.x <= 0.0f || r.size.y <= 0.0f) return r;
  const float spriteAspect = px.x / px.y;
  glm::vec2 size = r.size;
  if (spriteAspect > r.size.x / r.size.y)
    size.y = r.size.x / spriteAspect;
  else
    size.x = r.size.y * spriteAspect;
  // The shrunken rectangle keeps the pivot (the frame's origin) at the same relative place.
  const glm::vec2 pivot = -r.min / r.size;
  // A square sprite in a 200 by 100 rectangle starting at (-100, -50) shrinks to 100 by 100. Its
  // pivot is 0.5, so half of the spare 100 goes to the left and the image starts at x -50.
  return UiRect{r.min + (r.size - size) * pivot, size};
}

void UiImage::Populate(UiDrawList& out, const UiFrame& frame, float alpha) {
  const glm::vec4 c = FinalColor(color(), alpha);
  if (c.a <= 0.0f || frame.rect.size.x <= 0.0f || frame.rect.size.y <= 0.0f) return;
  switch (type_) {
    case Type::Simple: PopulateSimple(out, frame.toWindow, DrawRect(frame.rect), c); return;
    case Type::Sliced: PopulateSliced(out, frame.toWindow, frame.rect, c); return;
    case Type::Filled:
      if (fillAmount_ <= 0.0f) return;
      if (fillMethod_ == FillMethod::Radial360)
        PopulateRadialFill(out, frame.toWindow, DrawRect(frame.rect), c);
      else
        PopulateLinearFill(out, frame.toWindow, DrawRect(frame.rect), c);
      return;
  }
}

void UiImage::PopulateSimple(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const {
  const glm::vec4& uv = sprite_.uv;
  // Positions go from the lower left to the upper right corner, texture coordinates from the
  // region's top left to its bottom right.
  EmitQuad(out, sprite_.texture.get(), m, r.min, r.max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
}

void UiImage::PopulateSliced(UiDrawList& out, const glm::mat3& m, const UiRect& r, const glm::vec4& c) const {
  Texture* tex = sprite_.texture.get();
  if (!tex || sprite_.border == glm::vec4(0.0f)) {
    PopulateSimple(out, m, r, c);
    return;
  }
  // Borders in canvas units (left, bottom, right, top), shrunk together when the rectangle is
  // too small to hold both, so small buttons stay round instead of overlapping their corners.
  glm::vec4 b = sprite_.border * borderScale_;
  // Borders of 30 and 30 on a width of 40 become 20 and 20, which leaves the middle column no
  // width. Each axis shrinks on its own.
  if (b.x + b.z > r.size.x && b.x + b.z > 0.0f) {
    const float k = r.size.x / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.size.y && b.y + b.w > 0.0f) {
    const float k = r.size.y / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const glm::vec4& uv = sprite_.uv;
  const float tw = static_cast<float>(tex->width());
  const float th = static_cast<float>(tex->height());
  const std::array<float, 4> xs{r.min.x, r.min.x + b.x, r.max().x - b.z, r.max().x};
  const std::array<float, 4> ys{r.min.y, r.min.y + b.y, r.max().y - b.w, r.max().y};
  // Taken from the unscaled border, because borderScale_ changes the size on the canvas and not
  // which texels belong to the border.
  const std::array<float, 4> us{uv.x, uv.x + sprite_.border.x / tw, uv.z - sprite_.border.z / tw, uv.z};
  // v from the bottom edge up, matching ys.
  const std::array<float, 4> vs{uv.w, uv.w - sprite_.border.y / th, uv.y + sprite_.border.w / th, uv.y};
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      // Skips patches with no area, such as those of a border of width 0 or a middle squeezed out
      // above.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      EmitQuad(out, tex, m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]},
               c);
    }
  }
}

void UiImage::PopulateLinearFill(UiDrawList& out, const glm::mat3& m, const UiRect& r,
                                 const glm::vec4& c) const {
  const glm::vec4& uv = sprite_.uv;
  // The rectangle and the texture region are cut by the same fraction, so the sprite is uncovered
  // rather than squashed. At 0.25 from the right, a rectangle from 0 to 200 keeps 150 to 200 and
  // the region from 0.75 to 1.
  const float f = fillAmount_;
  glm::vec2 lo = r.min;
  glm::vec2 hi = r.max();
  glm::vec2 fracLo(0.0f);
  glm::vec2 fracHi(1.0f);
  if (fillMethod_ == FillMethod::Horizontal) {
    if (fillOrigin_ == FillOrigin::Right) {
      lo.x = hi.x - r.size.x * f;
      fracLo.x = 1.0f - f;
    } else {
      hi.x = lo.x + r.size.x * f;
      fracHi.x = f;
    }
  } else {
    if (fillOrigin_ == FillOrigin::Top) {
      lo.y = hi.y - r.size.y * f;
      fracLo.y = 1.0f - f;
    } else {
      hi.y = lo.y + r.size.y * f;
      fracHi.y = f;
    }
  }
  EmitQuad(out, sprite_.texture.get(), m, lo, hi, RegionUv(uv, fracLo.x, fracHi.y),
           RegionUv(uv, fracHi.x, fracLo.y), c);
}

void UiImage::PopulateRadialFill(UiDrawList& out, const glm::mat3& m, const UiRect& r,
                                 const glm::vec4& c) const {
  constexpr float kPi = std::numbers::pi_v<float>;
  constexpr float kQuarter = kPi * 0.5f;
  // Work in the unit square [-1, 1]² around the centre: the sweep starts at the middle of the
  // origin edge, so the square's corners sit at odd multiples of 45° into the sweep.
  float startAngle = 0.0f;
  switch (fillOrigin_) {
    case FillOrigin::Bottom: startAngle = -kQuarter; break;
    case FillOrigin::Right: startAngle = 0.0f; break;
    case FillOrigin::Top: startAngle = kQuarter; break;
    case FillOrigin::Left: startAngle = kPi; break;
  }
  const float sweep = fillAmount_ * 2.0f * kPi;
  const float dir = fillClockwise_ ? -1.0f : 1.0f;

  constexpr std::size_t kMaxRim = 6;  // start, four corners, end
  std::array<float, kMaxRim> angles{};
  std::size_t rim = 0;
  angles[rim++] = 0.0f;
  // Half a turn gives 0, 45, 135 and 180 degrees; a full turn passes all four corners and fills
  // the array exactly, which relies on the fill amount being at most 1. The strict comparison
  // keeps a sweep ending on a corner from adding it twice.
  for (float corner = kQuarter * 0.5f; corner < sweep; corner += kQuarter) angles[rim++] = corner;
  angles[rim++] = sweep;

  auto vertex = [&](glm::vec2 s) {
    const glm::vec2 p = r.min + (s + 1.0f) * 0.5f * r.size;
    const glm::vec2 frac = Fraction(r, p);
    return UiVertex{glm::vec2(m * glm::vec3(p, 1.0f)), RegionUv(sprite_.uv, frac.x, frac.y), c};
  };
  std::array<UiVertex, kMaxRim + 1> verts{};
  verts[0] = vertex(glm::vec2(0.0f));
  for (std::size_t i = 0; i < rim; ++i) {
    const float a = startAngle + dir * angles[i];
    const glm::vec2 d(std::cos(a), std::sin(a));
    // Dividing by the larger component moves the point from the circle out to the square's edge:
    // at 45 degrees (0.71, 0.71) becomes (1, 1).
    verts[i + 1] = vertex(d / std::max(std::abs(d.x), std::abs(d.y)));
  }
  std::array<uint16_t, (kMaxRim - 1) * 3> idx{};
  uint32_t n = 0;
  // A fan around the centre, vertex 0: four rim points make three triangles.
  for (std::size_t i = 1; i < rim; ++i) {
    idx[n++] = 0;
    idx[n++] = static_cast<uint16_t>(i);
    idx[n++] = static_cast<uint16_t>(i + 1);
  }
  out.AddTriangles(sprite_.texture.get(), verts.data(), static_cast<uint32_t>(rim + 1), idx.data(), n);
}

}  // namespace engine
