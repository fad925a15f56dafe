#include "engine/ui/text.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/asset_path.h"
#include "engine/ui/font.h"
#include "engine/ui/outline.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

using engine::Font;
using engine::Text;
using engine::TextAnchor;
using ui_test::UiFixture;

namespace {

std::shared_ptr<Font> DisplayFont() { return Font::Load(engine::AssetPath("fonts/Comfortaa-Bold.ttf")); }

constexpr uint32_t kIconPlay = 0xF04B;
constexpr uint32_t kIconGear = 0xF013;

std::shared_ptr<Font> IconFont() {
  engine::FontOptions o;
  o.codepoints = {kIconPlay, kIconGear, 0xF028, 0xF001};
  return Font::Load(engine::AssetPath("fonts/fontawesome-webfont.ttf"), o);
}

// Captures log lines for the length of a test.
class LogCapture {
 public:
  LogCapture() {
    engine::log::SetSink([this](engine::log::Level l, std::string_view m) {
      if (l >= engine::log::Level::Warn) lines.emplace_back(m);
    });
  }
  ~LogCapture() { engine::log::SetSink({}); }
  std::vector<std::string> lines;
};

class TextTest : public UiFixture {
 protected:
  // These cases read the font's own texture and coordinates, as texts emit them.
  TextTest() { canvas->drawList().SetAtlasEnabled(false); }
  Text* Label(std::string s, float size, glm::vec2 box = {800, 200}) {
    engine::RectTransform* rt = Box(root, "Label", {0, 0}, box);
    return rt->node()->AddComponent<Text>(DisplayFont(), std::move(s), size);
  }
  const engine::UiDrawList& Draw() {
    canvas->Rebuild();
    return canvas->drawList();
  }
  std::size_t Quads() { return Draw().vertices().size() / 4; }
};

TEST_F(TextTest, TheDisplayFontLoadsFromTheBuildAssets) {
  const auto font = DisplayFont();
  ASSERT_TRUE(font->valid()) << font->path();
  EXPECT_NE(font->Find('A'), nullptr);
  EXPECT_NE(font->Find(0xE9), nullptr) << "Latin-1 is baked too";
  EXPECT_GT(font->ascent(), 0.0f);
  EXPECT_LT(font->descent(), 0.0f);
  EXPECT_EQ(font, DisplayFont()) << "one shared atlas per font";
}

TEST_F(TextTest, PreferredWidthGrowsWithCharactersAndWithSize) {
  Text* t = Label("LEVEL", 60);
  const float five = t->preferredWidth();
  EXPECT_GT(five, 0.0f);
  t->SetText("LEVEL 12");
  const float eight = t->preferredWidth();
  EXPECT_GT(eight, five);
  t->SetFontSize(120);
  EXPECT_NEAR(t->preferredWidth(), 2.0f * eight, 1e-3f) << "width scales with the size";
  t->SetText("");
  EXPECT_EQ(t->preferredWidth(), 0.0f);
}

TEST_F(TextTest, PreferredWidthIsTheWidestLine) {
  Text* t = Label("SELECT", 40);
  const float one = t->preferredWidth();
  const float oneHeight = t->preferredHeight();
  t->SetText("SELECT\nOK");
  EXPECT_FLOAT_EQ(t->preferredWidth(), one);
  EXPECT_GT(t->preferredHeight(), 1.5f * oneHeight);
}

TEST_F(TextTest, LabelsLetTouchesThroughUnlessAskedToTakeThem) {
  Text* t = Label("SCORE", 60);
  EXPECT_EQ(engine::EventSystem::Raycast({270, 480}), nullptr);
  t->SetRaycastTarget(true);
  EXPECT_EQ(engine::EventSystem::Raycast({270, 480}), t);
}

TEST_F(TextTest, EachVisibleGlyphIsOneQuadFromTheAtlas) {
  Text* t = Label("A B", 60);
  EXPECT_EQ(Quads(), 2u) << "the space draws nothing";
  EXPECT_EQ(Draw().commands()[0].texture, t->font()->texture().get());
}

// An outlined glyph is one quad grown by the rim, unless a later glyph's rim reaches its face:
// then its quad carries the rim alone and the face follows once every rim is down, on the
// glyph's own quad, so no neighbour's rim lands on a face.
TEST_F(TextTest, AnOutlinedTextIsOneQuadPerGlyphGrownByTheRim) {
  Text* t = Label("A     B", 60);
  t->SetColor({1, 1, 1, 1});
  const std::vector<engine::UiVertex> plain = Draw().vertices();
  ASSERT_EQ(plain.size(), 8u);
  auto* o = t->node()->AddComponent<engine::Outline>();
  o->SetEffectColor({0, 0, 0, 0.5f});
  o->SetEffectDistance({4, 4});
  const engine::UiDrawList& list = Draw();
  ASSERT_EQ(list.vertices().size(), plain.size()) << "one quad per glyph, not one per copy";
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_TRUE(list.commands()[0].outlined);
  EXPECT_EQ(list.commands()[0].texture, t->font()->texture().get());
  const auto& v = list.vertices();
  const float texel = 1.0f / static_cast<float>(t->font()->texture()->width());
  // The canvas draws at half size: 4 units of rim are 2 pixels on every side.
  for (std::size_t q = 0; q < 8; q += 4) {
    EXPECT_EQ(v[q].position, plain[q].position - glm::vec2(2.0f));
    EXPECT_EQ(v[q + 2].position, plain[q + 2].position + glm::vec2(2.0f));
    for (std::size_t i = q; i < q + 4; ++i) {
      EXPECT_EQ(v[i].color, glm::vec4(1, 1, 1, 1));
      EXPECT_EQ(v[i].rimColor, glm::vec4(0, 0, 0, 0.5f));
      EXPECT_EQ(v[i].rimReach.z, 1.0f);
    }
    // The glyph's own rectangle is where its plain quad read (give or take a sliver of a
    // texel), and the grown corners read past it by the reach.
    EXPECT_NEAR(v[q].glyphRect.x, plain[q].uv.x, 0.02f * texel);
    EXPECT_NEAR(v[q].glyphRect.w, plain[q + 2].uv.y, 0.02f * texel);
    EXPECT_NEAR(v[q].uv.x, plain[q].uv.x - v[q].rimReach.x, 1e-6f);
    EXPECT_NEAR(v[q + 2].uv.y, plain[q + 2].uv.y + v[q].rimReach.y, 1e-6f);
    EXPECT_GT(v[q].rimReach.x, 0.0f);
  }
  // A fading label fades its rim with it.
  t->SetColor({1, 1, 1, 0.5f});
  EXPECT_FLOAT_EQ(Draw().vertices()[0].rimColor.a, 0.25f);
  o->SetEightDirections(false);
  EXPECT_EQ(Quads(), 2u);
  EXPECT_EQ(Draw().vertices()[0].rimReach.z, 0.0f) << "four diagonals";

  // Side by side with a wide rim, B's rim reaches A's face: A's quad is its rim alone, and
  // A's face comes last.
  t->SetColor({1, 1, 1, 1});
  t->SetText("AB");
  o->SetEffectDistance({24, 24});
  const std::vector<engine::UiVertex> near = Draw().vertices();
  ASSERT_EQ(near.size(), 12u);
  ASSERT_EQ(Draw().commands().size(), 1u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(near[i].color.a, 0.0f) << "A's rim has no face";
    EXPECT_EQ(near[i + 4].color.a, 1.0f) << "nothing reaches B's face";
    const engine::UiVertex& face = near[i + 8];
    EXPECT_EQ(face.color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(face.rimColor.a, 0.0f) << "A's face has no rim";
    EXPECT_EQ(face.rimReach, glm::vec3(0.0f));
    EXPECT_EQ(face.glyphRect, near[i].glyphRect);
  }
  EXPECT_EQ(near[8].position, near[0].position + glm::vec2(12.0f)) << "A's own quad";
  EXPECT_EQ(near[10].position, near[2].position - glm::vec2(12.0f));
}

// A font with a rim baked in, as the titles use: the display font's letters thickened by a
// rim of 3% of the size, composited at the alphas given.
std::shared_ptr<Font> RimFont(float faceAlpha, float rimAlpha, std::vector<uint32_t> cps = {'I', 'O', 'T'}) {
  engine::FontOptions o;
  o.codepoints = std::move(cps);
  o.rimEm = 0.03f;
  o.faceAlpha = faceAlpha;
  o.rimAlpha = rimAlpha;
  return Font::Load(engine::AssetPath("fonts/Comfortaa-Bold.ttf"), o);
}

// Bilinear coverage at `uv` as the GPU filters it (clamped at the texture's edge).
float Sample(const engine::Texture& t, glm::vec2 uv) {
  const std::vector<uint8_t>& px = t.pixels();
  const glm::vec2 f = uv * glm::vec2(t.width(), t.height()) - 0.5f;
  const glm::vec2 base = glm::floor(f), w = f - base;
  const auto at = [&](int x, int y) {
    x = std::clamp(x, 0, t.width() - 1);
    y = std::clamp(y, 0, t.height() - 1);
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
              static_cast<std::size_t>(x)] /
           255.0f;
  };
  const int x = static_cast<int>(base.x), y = static_cast<int>(base.y);
  return glm::mix(glm::mix(at(x, y), at(x + 1, y), w.x), glm::mix(at(x, y + 1), at(x + 1, y + 1), w.x), w.y);
}

// What the text program draws for an outline in the text's own colour: the face at `fa` and
// eight copies at `ra` offset by `reach` (uv), each read only inside the glyph's rectangle.
float OutlinedAlpha(const engine::Texture& t, const Font::Glyph& g, glm::vec2 uv, glm::vec2 reach, float fa,
                    float ra) {
  const glm::vec2 lo = glm::min(g.uvMin, g.uvMax), hi = glm::max(g.uvMin, g.uvMax);
  const auto cov = [&](glm::vec2 q) {
    return glm::all(glm::greaterThanEqual(q, lo)) && glm::all(glm::lessThanEqual(q, hi)) ? Sample(t, q)
                                                                                         : 0.0f;
  };
  float clear = 1.0f - fa * cov(uv);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) clear *= 1.0f - ra * cov(uv + reach * glm::vec2(dx, dy));
  return 1.0f - clear;
}

// A rim font has the text font's metrics, its boxes grown by the rim, and its coverage is
// what the text program paints for that outline, wherever the grown box is read.
TEST(RimFont, EachGlyphHoldsTheOutlinedLookAtTheBakedAlphas) {
  const std::shared_ptr<Font> thin = DisplayFont();
  struct Case {
    float faceAlpha, rimAlpha;
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{0.55f, 0.3025f}, Case{1.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "face " << c.faceAlpha << ", rim " << c.rimAlpha);
    const std::shared_ptr<Font> rim = RimFont(c.faceAlpha, c.rimAlpha);
    ASSERT_TRUE(rim->valid());
    EXPECT_NE(rim.get(), thin.get());
    EXPECT_FLOAT_EQ(rim->rimPixels(), 0.03f * rim->bakeSize());
    EXPECT_EQ(rim->ascent(), thin->ascent());
    EXPECT_EQ(rim->descent(), thin->descent());
    EXPECT_EQ(rim->Kerning('T', 'O'), thin->Kerning('T', 'O'));
    for (uint32_t cp : {'I', 'O', 'T'}) {
      SCOPED_TRACE(static_cast<char>(cp));
      const Font::Glyph& a = *thin->Find(cp);
      const Font::Glyph& b = *rim->Find(cp);
      EXPECT_EQ(b.advance, a.advance);
      EXPECT_NEAR(b.offsetMin.x, a.offsetMin.x - rim->rimPixels(), 1e-3f);
      EXPECT_NEAR(b.offsetMax.y, a.offsetMax.y + rim->rimPixels(), 1e-3f);
      // Texture coordinates per atlas pixel, on each font's own atlas.
      const glm::vec2 perA = (a.uvMax - a.uvMin) / (a.offsetMax - a.offsetMin);
      const glm::vec2 perB = (b.uvMax - b.uvMin) / (b.offsetMax - b.offsetMin);
      const glm::vec2 reach = glm::vec2(rim->rimPixels()) * perA;
      float worst = 0.0f, sum = 0.0f, inked = 0.0f;
      int n = 0;
      // A grid over the grown box, in atlas pixels from the pen.
      for (float y = b.offsetMin.y + 0.3f; y < b.offsetMax.y; y += 0.7f)
        for (float x = b.offsetMin.x + 0.3f; x < b.offsetMax.x; x += 0.45f) {
          const glm::vec2 p{x, y};
          const float want = OutlinedAlpha(*thin->texture(), a, a.uvMin + (p - a.offsetMin) * perA, reach,
                                           c.faceAlpha, c.rimAlpha);
          const float got = Sample(*rim->texture(), b.uvMin + (p - b.offsetMin) * perB);
          worst = std::max(worst, std::abs(got - want));
          sum += std::abs(got - want);
          inked += want;
          ++n;
        }
      EXPECT_GT(inked / static_cast<float>(n), 0.05f) << "the grid crosses the glyph";
      EXPECT_LT(sum / static_cast<float>(n), 0.01f);
      EXPECT_LT(worst, 0.25f) << "only where a sharp edge falls between texels";
    }
  }
}

// An atlas ends one empty row under its lowest glyph (or rim): the rows stb's square left
// empty below are not kept, and every glyph still lies wholly inside.
TEST(FontAtlas, EndsOneEmptyRowUnderItsLowestGlyph) {
  for (const std::shared_ptr<Font>& font : {DisplayFont(), RimFont(1.0f, 1.0f)}) {
    SCOPED_TRACE(font->rimPixels() > 0.0f ? "rim font" : "text font");
    const engine::Texture& atlas = *font->texture();
    const std::vector<uint8_t>& px = atlas.pixels();
    const auto row = [&](int y) {
      return std::vector<uint8_t>(px.begin() + static_cast<std::ptrdiff_t>(y) * atlas.width(),
                                  px.begin() + static_cast<std::ptrdiff_t>(y + 1) * atlas.width());
    };
    const std::vector<uint8_t> empty(static_cast<std::size_t>(atlas.width()), 0);
    EXPECT_EQ(row(atlas.height() - 1), empty);
    float lowest = 0.0f;
    for (uint32_t cp = 0x21; cp < 0x2200; ++cp) {
      const Font::Glyph* g = font->Find(cp);
      if (!g) continue;
      EXPECT_GE(g->uvMin.y, 0.0f) << cp;
      EXPECT_LE(g->uvMax.y, 1.0f) << cp;
      lowest = std::max(lowest, g->uvMax.y);
    }
    // Before, a square atlas kept hundreds of empty rows under them.
    EXPECT_LE((1.0f - lowest) * static_cast<float>(atlas.height()), 12.0f)
        << "the glyphs end near the last row of " << atlas.width() << "x" << atlas.height();
  }
}

// The baked glyphs stand in for the outlined path only while they hold the same picture: the
// rim in the text's own colour, at the baked alphas and reach, every letter baked.
TEST_F(TextTest, AnOutlineWithItsRimBakedDrawsPlainGlyphsOnlyWhileTheyMatch) {
  const glm::vec4 ink{0.2f, 0.4f, 0.9f, 1.0f};
  struct Case {
    const char* what;
    const char* text;
    glm::vec4 color, rimColor;
    float rimShare;  // the rim's distance as a share of the size
    bool eight;
    bool baked;
  };
  const Case cases[] = {
      {"opaque, own colour", "TOIT", ink, ink, 0.03f, true, true},
      {"fading", "TOIT", {0.2f, 0.4f, 0.9f, 0.5f}, ink, 0.03f, true, false},
      {"another rim colour", "TOIT", ink, {0, 0, 0, 1}, 0.03f, true, false},
      {"another reach", "TOIT", ink, ink, 0.05f, true, false},
      {"four diagonals", "TOIT", ink, ink, 0.03f, false, false},
      {"a letter not baked", "TOAST", ink, ink, 0.03f, true, false},
  };
  const float size = 120.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text* t = Label(c.text, size);
    t->SetColor(c.color);
    auto* o = t->node()->AddComponent<engine::Outline>();
    o->SetEffectColor(c.rimColor);
    o->SetEffectDistance(glm::vec2(size * c.rimShare));
    o->SetEightDirections(c.eight);
    o->SetBaked(RimFont(1.0f, 1.0f));
    const engine::UiDrawList& list = Draw();
    ASSERT_FALSE(list.commands().empty());
    const std::size_t glyphs = std::string(c.text).size();
    // Outlined, a face a neighbour's rim reaches takes a quad of its own as well.
    if (c.baked) {
      EXPECT_EQ(list.vertices().size(), 4 * glyphs);
    } else {
      EXPECT_GE(list.vertices().size(), 4 * glyphs);
    }
    for (const auto& cmd : list.commands()) {
      EXPECT_EQ(cmd.outlined, !c.baked);
      EXPECT_EQ(cmd.texture, (c.baked ? o->baked() : t->font())->texture().get());
    }
    if (c.baked) {
      for (const engine::UiVertex& v : list.vertices()) EXPECT_EQ(v.color, ink);
    }
    world.DestroyImmediate(t->node());
  }
}

TEST_F(TextTest, AlignmentPlacesTheLineInsideTheRectangle) {
  Text* t = Label("HOME", 60);  // rect x 70..470 px at scale 0.5
  const auto span = [this] {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : Draw().vertices()) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return std::pair{lo, hi};
  };
  t->SetAlignment(TextAnchor::MiddleLeft);
  EXPECT_NEAR(span().first, 70.0f, 6.0f);
  t->SetAlignment(TextAnchor::MiddleRight);
  EXPECT_NEAR(span().second, 470.0f, 6.0f);
  t->SetAlignment(TextAnchor::MiddleCenter);
  const auto [lo, hi] = span();
  EXPECT_NEAR((lo + hi) * 0.5f, 270.0f, 3.0f);
}

TEST_F(TextTest, WrappingBreaksLongTextIntoLinesWithinTheWidth) {
  Text* t = Label("NOT ENOUGH COINS TO BUY THIS BALL", 60, {400, 800});
  t->SetWrap(true);
  float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const auto& v : Draw().vertices()) {
    lo = std::min(lo, v.position.x);
    hi = std::max(hi, v.position.x);
    top = std::min(top, v.position.y);
    bottom = std::max(bottom, v.position.y);
  }
  EXPECT_GE(lo, 170.0f - 1.0f);
  EXPECT_LE(hi, 370.0f + 1.0f);
  EXPECT_GT(bottom - top, 3.0f * 30.0f) << "several lines of a 30 px font";
  EXPECT_GT(t->preferredWidth(), 400.0f) << "the preferred width ignores wrapping";
}

// A level number that outgrows its badge shrinks into it; one that fits keeps its size.
TEST_F(TextTest, ShrinkToFitKeepsALongLineInsideTheRectangleAndLeavesAShortOneAlone) {
  struct Case {
    const char* text;
    bool shrinks;
  };
  for (const Case c : {Case{"7", false}, Case{"1234567890", true}}) {
    Text* t = Label(c.text, 60, {200, 120});  // rect x 220..320 px at scale 0.5
    t->SetShrinkToFit(true);
    float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const auto& v : Draw().vertices()) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
      top = std::min(top, v.position.y);
      bottom = std::max(bottom, v.position.y);
    }
    EXPECT_GE(lo, 220.0f - 1.0f) << c.text;
    EXPECT_LE(hi, 320.0f + 1.0f) << c.text;
    if (c.shrinks) {
      EXPECT_LT(bottom - top, 15.0f) << "ten digits in 100 px are far shorter than a 30 px font";
    } else {
      EXPECT_GT(bottom - top, 15.0f) << "a digit that fits is drawn at its size";
    }
    EXPECT_FLOAT_EQ(t->fontSize(), 60.0f) << "the size asked for is kept, only the drawing shrinks";
    world.DestroyImmediate(t->node());
  }
}

TEST_F(TextTest, IconFontDrawsPrivateUseCodepoints) {
  const auto icons = IconFont();
  ASSERT_TRUE(icons->valid());
  EXPECT_EQ(icons->glyphCount(), 5u) << "the four icons and a space";
  engine::RectTransform* rt = Box(root, "PlayIcon", {0, 0}, {200, 200});
  Text* t = rt->node()->AddComponent<Text>(
      icons, engine::EncodeUtf8(kIconPlay) + engine::EncodeUtf8(kIconGear), 100);
  EXPECT_EQ(Quads(), 2u);
  const float together = t->preferredWidth();
  EXPECT_GT(together, 0.0f);
  t->SetText(engine::EncodeUtf8(kIconPlay) + " " + engine::EncodeUtf8(kIconGear));
  EXPECT_GT(t->preferredWidth(), together) << "a space separates icons";
}

TEST_F(TextTest, MissingFontIsOneLoggedErrorNamingThePathAndDrawsNothing) {
  LogCapture capture;
  const std::string path = "/nonexistent/fonts/Nope.ttf";
  auto font = Font::Load(path);
  EXPECT_FALSE(font->valid());
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_NE(capture.lines[0].find(path), std::string::npos) << capture.lines[0];
  engine::RectTransform* rt = Box(root, "Label", {0, 0}, {400, 100});
  Text* t = rt->node()->AddComponent<Text>(font, "HELLO", 40);
  Text* again = Box(root, "Other", {0, 0}, {400, 100})->node()->AddComponent<Text>(Font::Load(path), "X", 40);
  Step(2);
  EXPECT_TRUE(canvas->drawList().vertices().empty());
  EXPECT_EQ(t->preferredWidth(), 0.0f);
  EXPECT_EQ(again->font(), font);
  EXPECT_EQ(capture.lines.size(), 1u) << "the shared failed font does not log again";
}

TEST_F(TextTest, UnknownGlyphIsSkippedWithOneWarning) {
  LogCapture capture;
  Text* t = Label(engine::EncodeUtf8(0x4E2D) + "A" + engine::EncodeUtf8(0x4E2D), 60);
  EXPECT_EQ(Quads(), 1u);
  EXPECT_GT(t->preferredWidth(), 0.0f);
  EXPECT_EQ(capture.lines.size(), 1u);
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<uint32_t> codepoints;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesToCodepoints) {
  std::vector<uint32_t> out;
  engine::DecodeUtf8(GetParam().bytes, out);
  EXPECT_EQ(out, GetParam().codepoints);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Test,
                         ::testing::Values(Utf8Case{"Ascii", "Hi!", {'H', 'i', '!'}},
                                           Utf8Case{"TwoBytes", "caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
                                           Utf8Case{"PrivateUseIcon", "\xEF\x81\x8B", {0xF04B}},
                                           Utf8Case{"FourBytes", "\xF0\x9F\x8E\xAE", {0x1F3AE}},
                                           Utf8Case{"LoneContinuation", "a\x80z", {'a', 0xFFFD, 'z'}},
                                           Utf8Case{"Truncated", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
                                           Utf8Case{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The glyph atlas's CPU copy goes once the UI atlas (or the GPU) holds it; whatever reads it
// later gets the same pixels made again, and measuring text never needed them.
class FontPixelsTest : public UiFixture {};

TEST_F(FontPixelsTest, TheAtlasCopyReleasesThemAndAReaderGetsTheSamePixelsBack) {
  engine::FontOptions o;
  o.bakeSize = 40.0f;  // a font of its own, so other cases' atlas pages do not hold it
  const auto font = Font::Load(engine::AssetPath("fonts/Comfortaa-Bold.ttf"), o);
  ASSERT_TRUE(font->valid());
  engine::Texture& atlas = *font->texture();
  ASSERT_TRUE(atlas.pixelsOnCpu());
  const std::vector<uint8_t> baked = atlas.pixels();
  const uint32_t version = atlas.version();

  engine::RectTransform* rt = Box(root, "Label", {0, 0}, {800, 200});
  Text* label = rt->node()->AddComponent<Text>(font, "Wave 12", 40.0f);
  const float width = label->preferredWidth();
  canvas->Rebuild();
  EXPECT_TRUE(atlas.pixelsOnCpu()) << "kept while the frame may still copy them elsewhere";
  engine::Texture::ReleaseQueuedPixels();  // as the renderer does once the frame is drawn
  EXPECT_FALSE(atlas.pixelsOnCpu()) << "the glyph page holds them now";
  EXPECT_EQ(atlas.cpuBytes(), 0u) << "the memory itself goes back";
  EXPECT_EQ(atlas.version(), version) << "releasing is no change: nothing uploads again";

  label->SetText("Wave 12!");
  label->SetText("Wave 12");
  EXPECT_FLOAT_EQ(label->preferredWidth(), width);
  EXPECT_EQ(atlas.pixels(), baked) << "made again, byte for byte";
  EXPECT_EQ(atlas.cpuBytes(), baked.size());
  EXPECT_TRUE(atlas.pixelsOnCpu());
  engine::Texture copy = atlas;
  EXPECT_EQ(copy.pixels(), baked);
}

TEST(FontPixels, WithoutASourcePixelsStay) {
  engine::Texture plain("plain", 2, 2, std::vector<uint8_t>(16, 7));
  plain.ReleasePixels();
  EXPECT_TRUE(plain.pixelsOnCpu());
  EXPECT_EQ(plain.pixels(), std::vector<uint8_t>(16, 7));
  // Painted in place, a texture is no longer what its source makes: it keeps what was painted.
  engine::Texture painted("painted", 1, 1, std::vector<uint8_t>(4, 0));
  painted.SetPixelSource([] { return std::vector<uint8_t>(4, 9); });
  painted.EditPixels()[0] = 200;
  painted.ReleasePixels();
  EXPECT_EQ(painted.pixels()[0], 200);
}

TEST(FontPixels, APreparedFontIsTheOneLoadReturns) {
  engine::FontOptions o;
  o.bakeSize = 24.0f;
  const std::string path = engine::AssetPath("fonts/Comfortaa-Bold.ttf");
  Font::Prepare(path, o);
  Font::Prepare(path, o);  // a second ask starts nothing new
  const auto font = Font::Load(path, o);
  ASSERT_TRUE(font->valid());
  EXPECT_NE(font->Find('A'), nullptr);
  EXPECT_FLOAT_EQ(font->bakeSize(), 24.0f);
  EXPECT_EQ(Font::Load(path, o), font);
}

TEST(FontPixels, APreparedMissingFontLogsItsErrorOnLoad) {
  LogCapture log;
  Font::Prepare("no/such/font.ttf");
  const auto font = Font::Load("no/such/font.ttf");
  EXPECT_FALSE(font->valid());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no/such/font.ttf"), std::string::npos) << log.lines[0];
}

TEST(Utf8RoundTrip, EncodeThenDecodeGivesTheCodepointBack) {
  for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0xF013u, 0x1F3AEu}) {
    std::vector<uint32_t> out;
    engine::DecodeUtf8(engine::EncodeUtf8(cp), out);
    EXPECT_EQ(out, std::vector<uint32_t>{cp}) << cp;
  }
}

}  // namespace
