#pragma once
// Text: a UTF-8 string drawn with a baked Font at a size in canvas units, aligned inside the
// node's rectangle and optionally wrapped to its width; icon fonts work the same way with
// private-use codepoints. Layout is redone only when the text, font, size or wrap width
// changes; drawing a laid-out text allocates nothing. Texts take no pointer hits unless told
// to (SetRaycastTarget): a label over the playfield must not swallow the player's taps, and a
// label on a button lies inside the button's own image anyway.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Behaviour<Text, Graphic> {
 public:
  Text();
  Text(std::shared_ptr<Font> font, std::string text, float fontSize);

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  // Em size in canvas units.
  float fontSize() const { return fontSize_; }
  void SetFontSize(float size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  // Break lines at spaces (or inside a word too long for a line) to fit the rectangle's width.
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);
  // Draw smaller than fontSize when the longest line would overflow the rectangle's width, so
  // a number that grows (a level, a score) stays inside its badge. Off by default; has no
  // effect on wrapped text, which fits by breaking lines instead.
  bool shrinkToFit() const { return shrinkToFit_; }
  void SetShrinkToFit(bool on) { shrinkToFit_ = on; }
  // Multiplier on the font's line height.
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);

  // Width of the widest line at the current size, without wrapping, in canvas units.
  float preferredWidth() const;
  // Height of all lines at the current size, without wrapping, in canvas units.
  float preferredHeight() const;

  void Populate(UiDrawList& out, const UiFrame& frame, float alpha) override;

 private:
  struct Placed {
    const Font::Glyph* glyph;
    float x;  // pen position from the line's start, atlas pixels
  };
  struct Line {
    uint32_t first = 0;
    uint32_t count = 0;
    float width = 0.0f;  // atlas pixels
  };

  void MarkDirty() {
    layoutDirty_ = true;
    preferredDirty_ = true;
  }
  // Lines of the text when broken to `maxWidth` atlas pixels (no limit when <= 0).
  void Layout(float maxWidth, std::vector<Placed>& glyphs, std::vector<Line>& lines) const;
  void EnsurePreferred() const;
  // `k` converts atlas pixels to canvas units at the size drawn.
  // With `rim` (an outline's colour, its distance and direction count) each glyph is one quad
  // grown by the distance, which the text program paints rim and fill in one pass; a face
  // that a later glyph's rim would reach is drawn apart, after every rim.
  struct Rim {
    glm::vec4 color;
    glm::vec2 distance;
    bool eight;
  };
  // `baked`: draw the glyphs of that font (the text's own, with a rim baked in) in their place.
  void Emit(UiDrawList& out, const UiFrame& frame, float k, const glm::vec4& color, const Rim* rim,
            const Font* baked = nullptr) const;
  // Whether `baked` holds this text drawn with `rim` at scale `k` and colour `color`.
  bool DrawsBaked(const Font* baked, float k, const glm::vec4& color, const Rim& rim) const;
  void EmitOutlined(UiDrawList& out, const UiFrame& frame, Texture* tex, const glm::vec4& color,
                    const Rim& rim) const;

  std::string text_;
  std::vector<uint32_t> codepoints_;
  std::shared_ptr<Font> font_;
  float fontSize_ = 48.0f;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool wrap_ = false;
  bool shrinkToFit_ = false;
  float lineSpacing_ = 1.0f;

  bool layoutDirty_ = true;
  float layoutWidth_ = -1.0f;
  std::vector<Placed> placed_;
  std::vector<Line> lines_;

  mutable bool preferredDirty_ = true;
  mutable float preferredWidth_ = 0.0f;
  mutable float preferredHeight_ = 0.0f;
  mutable std::vector<Placed> scratchPlaced_;
  // Outlined text's glyph boxes of the frame being drawn (kept to draw without allocating).
  struct Face {
    const Font::Glyph* glyph;
    glm::vec2 lo, hi;
    bool coveredLater;
  };
  mutable std::vector<Face> faces_;
  mutable std::vector<Line> scratchLines_;
};

}  // namespace engine
