#pragma once
// Font: a TrueType font baked once into a single-channel glyph atlas (drawn as white, alpha =
// coverage) that texts draw from; the atlas's CPU copy is released once uploaded and made
// again from the font if it is needed later. Fonts are shared: Load returns the same instance for the same
// file and options while anyone holds it. A file that cannot be read gives an invalid font (one logged error
// naming the path) whose texts draw nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine {

struct FontOptions {
  // Em size of the baked glyphs in atlas pixels: large, so big titles stay crisp.
  float bakeSize = 64.0f;
  // Horizontal oversampling sharpens small text; vertical adds little for its atlas cost.
  int oversampleX = 2;
  int oversampleY = 1;
  // Codepoints to bake; empty means printable ASCII, Latin-1 and common punctuation.
  // Codepoints the font lacks are left out.
  std::vector<uint32_t> codepoints;
  // A rim baked into each glyph, rimEm × bakeSize atlas pixels wide: the glyph's coverage at
  // faceAlpha composited with eight copies of itself at rimAlpha, offset that far in every
  // direction — what the text program paints for an outline in the text's own colour. Such a
  // font draws the outlined look as plain glyphs, at a ninth of the samples. 0: no rim.
  float rimEm = 0.0f;
  float faceAlpha = 1.0f;
  float rimAlpha = 1.0f;
};

class Font {
 public:
  // Offsets in atlas pixels from the pen on the baseline (y down), atlas coordinates and
  // advance, all at bakeSize().
  struct Glyph {
    uint32_t codepoint = 0;
    glm::vec2 offsetMin{0.0f};
    glm::vec2 offsetMax{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    float advance = 0.0f;
  };

  static std::shared_ptr<Font> Load(const std::string& path, const FontOptions& options = {});
  // Starts baking on a worker thread, so that a later Load of the same file and options finds
  // it ready or waits only for the rest: start-up bakes its fonts beside the window's creation.
  // Errors are logged by that Load.
  static void Prepare(const std::string& path, const FontOptions& options = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool valid() const { return valid_; }
  const std::string& path() const { return path_; }
  float bakeSize() const { return bakeSize_; }
  // Vertical metrics in atlas pixels at bakeSize(): ascent above the baseline (positive),
  // descent below it (negative), and the extra gap between lines.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  const TexturePtr& texture() const { return texture_; }
  // The rim baked in (FontOptions), in atlas pixels at bakeSize(); 0 for none.
  float rimPixels() const { return rimPixels_; }
  float faceAlpha() const { return faceAlpha_; }
  float rimAlpha() const { return rimAlpha_; }

  // nullptr when the codepoint was not baked.
  const Glyph* Find(uint32_t codepoint) const;
  // Extra advance between two glyphs, in atlas pixels.
  float Kerning(uint32_t left, uint32_t right) const;
  std::size_t glyphCount() const { return glyphs_.size(); }

  // Logs once per codepoint that a text asked for a glyph this font does not have.
  void ReportMissing(uint32_t codepoint) const;

 private:
  struct Impl;
  explicit Font(std::string path);
  static std::shared_ptr<Font> Make(const std::string& path, const FontOptions& options);
  // Touches nothing but this font, so it may run on any thread; failures land in bakeError_.
  bool Bake(const FontOptions& options);

  std::string path_;
  bool valid_ = false;
  float bakeSize_ = 0.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  float rimPixels_ = 0.0f;
  float faceAlpha_ = 1.0f;
  float rimAlpha_ = 1.0f;
  TexturePtr texture_;
  std::vector<Glyph> glyphs_;  // sorted by codepoint
  std::unique_ptr<Impl> impl_;
  mutable std::vector<uint32_t> reportedMissing_;
  std::string bakeError_;
};

}  // namespace engine
