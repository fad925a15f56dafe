/*
 * Turns a string into positioned glyphs and then into quads. Setters that affect the layout mark
 * it dirty; Populate redoes it when needed, working in atlas pixels, and the factor k turns the
 * result into canvas units. Emit then aligns the block in the rectangle and draws it by one of
 * three routes: plain quads, quads from a font with the rim baked in, or outlined quads through
 * EmitOutlined. Preferred sizes come from a separate unwrapped layout in scratch vectors, so
 * asking for them leaves the glyphs kept for drawing alone.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/outline.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// In atlas pixels: a wrap width that moves by less than this keeps the existing line breaks
// instead of redoing the layout.
constexpr float kWrapWidthTolerance = 0.01f;

// Blanks take up width and mark places where a line may break, but they get no quad.
bool IsBlank(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }

}  // namespace

Text::Text() { SetRaycastTarget(false); }

Text::Text(std::shared_ptr<Font> font, std::string text, float fontSize) : font_(std::move(font)) {
  SetRaycastTarget(false);
  SetText(text);
  SetFontSize(fontSize);
}

// The decoded code points are kept beside the string so that a new layout needs no second UTF-8
// pass.
void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  codepoints_.clear();
  DecodeUtf8(text_, codepoints_);
  MarkDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  MarkDirty();
}

void Text::SetFontSize(float size) {
  // With zero as the first argument, std::max turns NaN as well as a negative size into 0, and
  // Populate draws nothing at size 0.
  size = std::max(0.0f, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  MarkDirty();
}

void Text::SetWrap(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  MarkDirty();
}

void Text::SetLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  MarkDirty();
}

// One greedy pass: glyphs go into a flat list, each line is a range of it, and x restarts at 0 on
// each line. Without a usable font or any code points both lists stay empty; otherwise there is at
// least one line, even if no glyph was found.
void Text::Layout(float maxWidth, std::vector<Placed>& glyphs, std::vector<Line>& lines) const {
  glyphs.clear();
  lines.clear();
  if (!font_ || !font_->valid() || codepoints_.empty()) return;
  Line line;
  float pen = 0.0f;
  uint32_t prev = 0;
  int lastBlank = -1;  // index in `glyphs` of the last space on the current line
  // Clearing prev stops kerning across the break. A newline at the end of the text leaves an empty
  // last line, so "a\n" counts as two lines.
  auto finish = [&] {
    line.width = pen;
    lines.push_back(line);
    line = Line{static_cast<uint32_t>(glyphs.size()), 0, 0.0f};
    pen = 0.0f;
    prev = 0;
    lastBlank = -1;
  };
  for (uint32_t cp : codepoints_) {
    if (cp == '\n') {
      finish();
      continue;
    }
    if (cp == '\r') continue;
    // Tabs and no-break spaces fall back to the plain space the font always has.
    uint32_t shown = cp == '\t' ? ' ' : cp;
    const Font::Glyph* g = font_->Find(shown);
    // Changing shown along with the glyph makes the kerning lookups use the space that is really
    // placed.
    if (!g && IsBlank(cp)) g = font_->Find(shown = ' ');
    if (!g) {
      font_->ReportMissing(cp);
      continue;
    }
    float x = pen + (prev ? font_->Kerning(prev, shown) : 0.0f);
    // A line must hold a glyph before it can overflow, so a width narrower than one glyph still
    // places one per line. A blank may hang over the edge, since it draws nothing.
    if (maxWidth > 0.0f && line.count > 0 && !IsBlank(cp) && x + g->advance > maxWidth) {
      if (lastBlank >= static_cast<int>(line.first)) {
        // Break at the last space: it ends the line and the word after it starts the next.
        const auto blank = static_cast<uint32_t>(lastBlank);
        // The space falls between the two ranges and counts in neither width. With advances of 10,
        // no kerning and a limit of 45, "ab cde" overflows at d (40 + 10): the first line keeps
        // "ab" with width 20, c moves from 30 to 0 and d from 40 to 10.
        Line done{line.first, blank - line.first, glyphs[blank].x};
        lines.push_back(done);
        const uint32_t next = blank + 1;
        // When the space was the last glyph placed, the glyph now being added starts the new line
        // itself, and shifting by its own x puts it at 0.
        const float shift = next < glyphs.size() ? glyphs[next].x : x;
        for (uint32_t i = next; i < glyphs.size(); ++i) glyphs[i].x -= shift;
        line = Line{next, static_cast<uint32_t>(glyphs.size()) - next, 0.0f};
        x -= shift;
      } else {
        // A word longer than the line is cut where it overflows.
        line.width = pen;
        lines.push_back(line);
        line = Line{static_cast<uint32_t>(glyphs.size()), 0, 0.0f};
        x = 0.0f;
      }
      lastBlank = -1;
    }
    glyphs.push_back({g, x});
    ++line.count;
    pen = x + g->advance;
    prev = shown;
    if (IsBlank(cp)) lastBlank = static_cast<int>(glyphs.size()) - 1;
  }
  line.width = pen;
  lines.push_back(line);
}

void Text::EnsurePreferred() const {
  if (!preferredDirty_) return;
  // Cleared before the layout, so an empty text or a missing font is remembered as size zero too.
  preferredDirty_ = false;
  preferredWidth_ = preferredHeight_ = 0.0f;
  Layout(0.0f, scratchPlaced_, scratchLines_);
  if (scratchLines_.empty()) return;
  // Layout yields lines only with a valid font, so font_ can be dereferenced from here on.
  const float k = fontSize_ / font_->bakeSize();
  float widest = 0.0f;
  for (const Line& l : scratchLines_) widest = std::max(widest, l.width);
  preferredWidth_ = widest * k;
  const float lineHeight = (font_->ascent() - font_->descent() + font_->lineGap()) * k * lineSpacing_;
  // Line spacing applies between baselines, not to the first line. With ascent 30, descent -10,
  // gap 4, k 0.5 and spacing 1, three lines take 20 + 2 * 22 = 64.
  preferredHeight_ =
      (font_->ascent() - font_->descent()) * k + static_cast<float>(scratchLines_.size() - 1) * lineHeight;
}

float Text::preferredWidth() const {
  EnsurePreferred();
  return preferredWidth_;
}

float Text::preferredHeight() const {
  EnsurePreferred();
  return preferredHeight_;
}

void Text::Populate(UiDrawList& out, const UiFrame& frame, float alpha) {
  if (!font_ || !font_->valid() || codepoints_.empty() || fontSize_ <= 0.0f) return;
  const glm::vec4 c = FinalColor(color(), alpha);
  if (c.a <= 0.0f) return;
  float k = fontSize_ / font_->bakeSize();
  // The rectangle's width in atlas pixels: 200 canvas units at k 0.5 allow 400. Unwrapped text
  // passes 0, so resizing its rectangle causes no new layout.
  const float wrapWidth = wrap_ ? frame.rect.size.x / k : 0.0f;
  if (layoutDirty_ || (wrap_ && std::abs(wrapWidth - layoutWidth_) > kWrapWidthTolerance)) {
    Layout(wrapWidth, placed_, lines_);
    layoutWidth_ = wrapWidth;
    layoutDirty_ = false;
  }
  if (lines_.empty()) return;
  if (shrinkToFit_ && !wrap_) {
    float widest = 0.0f;
    for (const Line& line : lines_) widest = std::max(widest, line.width);
    // Only the scale changes, so the unwrapped layout stays valid: a widest line of 400 at k 0.5
    // needs 200 units, and in a rectangle of 150 k becomes 0.375.
    if (widest * k > frame.rect.size.x && widest > 0.0f) k = frame.rect.size.x / widest;
  }

  if (const Outline* o = node() ? node()->GetComponent<Outline>() : nullptr; o && o->enabled()) {
    Rim rim{o->effectColor(), glm::abs(o->effectDistance()), o->eightDirections()};
    rim.color.a *= c.a;
    if (DrawsBaked(o->baked().get(), k, c, rim)) {
      // The baked glyphs already carry the face and rim alphas that DrawsBaked compared, so the
      // vertex alpha is 1; passing c.a would apply it twice.
      Emit(out, frame, k, {c.r, c.g, c.b, 1.0f}, nullptr, o->baked().get());
      return;
    }
    Emit(out, frame, k, c, &rim);
    return;
  }
  Emit(out, frame, k, c, nullptr);
}

// Reads placed_, so the layout must be current. The face and rim colours must be equal because a
// baked quad has one vertex colour for both, and a fade that moves either alpha off its baked
// value sends the text back to the outlined route.
bool Text::DrawsBaked(const Font* baked, float k, const glm::vec4& color, const Rim& rim) const {
  constexpr float kAlphaSlack = 1e-3f;
  constexpr float kReachSlack = 1e-2f;  // atlas pixels
  if (!baked || !baked->valid() || baked->rimPixels() <= 0.0f || !rim.eight) return false;
  if (baked->path() != font_->path() || baked->bakeSize() != font_->bakeSize()) return false;
  if (glm::vec3(color) != glm::vec3(rim.color)) return false;
  if (std::abs(color.a - baked->faceAlpha()) > kAlphaSlack ||
      std::abs(rim.color.a - baked->rimAlpha()) > kAlphaSlack)
    return false;
  // The rim's distance in atlas pixels: 2 canvas units at k 0.5 must match a baked rim of 4
  // pixels.
  const glm::vec2 reach = rim.distance / k;
  if (std::abs(reach.x - baked->rimPixels()) > kReachSlack ||
      std::abs(reach.y - baked->rimPixels()) > kReachSlack)
    return false;
  // Emit dereferences the baked font's lookup without a test, so one visible glyph missing there
  // rules the font out.
  for (const Placed& p : placed_)
    if (!IsBlank(p.glyph->codepoint) && !baked->Find(p.glyph->codepoint)) return false;
  return true;
}

void Text::Emit(UiDrawList& out, const UiFrame& frame, float k, const glm::vec4& color, const Rim* rim,
                const Font* baked) const {
  const float ascent = font_->ascent() * k;
  const float lineHeight = (font_->ascent() - font_->descent() + font_->lineGap()) * k * lineSpacing_;
  const float blockHeight =
      (font_->ascent() - font_->descent()) * k + static_cast<float>(lines_.size() - 1) * lineHeight;
  const UiRect& r = frame.rect;
  // Relies on the order of TextAnchor, three columns to a row: LowerCenter is 7, giving column 1
  // and row 2.
  const int column = static_cast<int>(alignment_) % 3;
  const int row = static_cast<int>(alignment_) / 3;
  // The first line's baseline, with y growing upwards. For a block 64 high with a scaled ascent of
  // 15, centred on 0, it is 32 - 15 = 17, and later lines step down from there.
  float baseline = 0.0f;
  switch (row) {
    case 0: baseline = r.max().y - ascent; break;
    case 1: baseline = r.center().y + blockHeight * 0.5f - ascent; break;
    default: baseline = r.min.y + blockHeight - ascent; break;
  }
  Texture* tex = (baked ? baked : font_.get())->texture().get();
  if (rim) faces_.clear();
  for (const Line& line : lines_) {
    const float width = line.width * k;
    float startX = r.min.x;
    if (column == 1) startX = r.center().x - width * 0.5f;
    if (column == 2) startX = r.max().x - width;
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
      const Placed& p = placed_[i];
      if (IsBlank(p.glyph->codepoint)) continue;
      // A baked font shares the text's metrics; only its boxes are larger, by the rim.
      const Font::Glyph& g = baked ? *baked->Find(p.glyph->codepoint) : *p.glyph;
      // Glyph offsets grow downwards from the baseline, so offsetMax.y gives the lower edge.
      const glm::vec2 lo{startX + (p.x + g.offsetMin.x) * k, baseline - g.offsetMax.y * k};
      const glm::vec2 hi{startX + (p.x + g.offsetMax.x) * k, baseline - g.offsetMin.y * k};
      if (!rim) {
        EmitQuad(out, tex, frame.toWindow, lo, hi, g.uvMin, g.uvMax, color);
        continue;
      }
      // EmitOutlined divides by the face's size, so empty boxes must not reach it.
      if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f) continue;
      faces_.push_back({&g, lo, hi, false});
    }
    baseline -= lineHeight;
  }
  if (rim) EmitOutlined(out, frame, tex, color, *rim);
}

void Text::EmitOutlined(UiDrawList& out, const UiFrame& frame, Texture* tex, const glm::vec4& color,
                        const Rim& rim) const {
  // A glyph's rim reaches into a neighbour's face where kerning brings them close, and drawn
  // in glyph order it would paint over the face before it. Such a face is left out of its
  // glyph's quad and drawn on its own once every rim is down; the others keep one quad.
  const glm::vec2 d = rim.distance;
  // Checks each face against the later glyphs' boxes grown by the rim distance, and stops at the
  // first overlap.
  for (std::size_t i = 0; i < faces_.size(); ++i)
    for (std::size_t j = i + 1; j < faces_.size() && !faces_[i].coveredLater; ++j)
      faces_[i].coveredLater = glm::all(glm::lessThan(faces_[j].lo - d, faces_[i].hi)) &&
                               glm::all(glm::lessThan(faces_[i].lo, faces_[j].hi + d));
  auto at = [&frame](glm::vec2 p) { return glm::vec2(frame.toWindow * glm::vec3(p, 1.0f)); };
  const glm::vec4 noFace{color.r, color.g, color.b, 0.0f};
  for (const Face& f : faces_) {
    const Font::Glyph& g = *f.glyph;
    // Texture coordinates per canvas unit; local y grows upwards while v grows downwards.
    const glm::vec2 perUnit = (g.uvMax - g.uvMin) / (f.hi - f.lo);
    const glm::vec2 reach = d * perUnit;
    const glm::vec2 uvMin = g.uvMin - reach, uvMax = g.uvMax + reach;
    const glm::vec2 gLo = f.lo - d, gHi = f.hi + d;
    // The grown quad's coordinates run past the glyph's own region, so the region's true bounds
    // travel with each vertex, ordered low to high even if the glyph is stored flipped.
    const glm::vec4 rect{glm::min(g.uvMin, g.uvMax), glm::max(g.uvMin, g.uvMax)};
    const glm::vec3 rimReach{glm::abs(reach), rim.eight ? 1.0f : 0.0f};
    const glm::vec4& face = f.coveredLater ? noFace : color;
    const UiVertex corners[4] = {
        {at({gLo.x, gHi.y}), {uvMin.x, uvMin.y}, face, rim.color, rect, rimReach},
        {at({gHi.x, gHi.y}), {uvMax.x, uvMin.y}, face, rim.color, rect, rimReach},
        {at({gHi.x, gLo.y}), {uvMax.x, uvMax.y}, face, rim.color, rect, rimReach},
        {at({gLo.x, gLo.y}), {uvMin.x, uvMax.y}, face, rim.color, rect, rimReach},
    };
    out.AddOutlinedQuad(tex, corners);
  }
  // The faces left out: on the glyph's own quad, with no rim colour and no reach.
  const glm::vec4 noRim{rim.color.r, rim.color.g, rim.color.b, 0.0f};
  for (const Face& f : faces_) {
    if (!f.coveredLater) continue;
    const Font::Glyph& g = *f.glyph;
    const glm::vec4 rect{glm::min(g.uvMin, g.uvMax), glm::max(g.uvMin, g.uvMax)};
    const UiVertex corners[4] = {
        {at({f.lo.x, f.hi.y}), {g.uvMin.x, g.uvMin.y}, color, noRim, rect, glm::vec3(0.0f)},
        {at({f.hi.x, f.hi.y}), {g.uvMax.x, g.uvMin.y}, color, noRim, rect, glm::vec3(0.0f)},
        {at({f.hi.x, f.lo.y}), {g.uvMax.x, g.uvMax.y}, color, noRim, rect, glm::vec3(0.0f)},
        {at({f.lo.x, f.lo.y}), {g.uvMin.x, g.uvMax.y}, color, noRim, rect, glm::vec3(0.0f)},
    };
    out.AddOutlinedQuad(tex, corners);
  }
}

}  // namespace engine
