#include "engine/render/ui_draw_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "render_fixture.h"
#include "tests/support/pretend_gpu.h"

namespace {

using engine::UiDrawList;
using engine::UiVertex;
using testing_support::PretendGpu;

void Quad(UiDrawList& list, engine::Texture* tex, float x = 0) {
  const UiVertex c[4] = {{{x, 0}, {0, 0}, glm::vec4(1)},
                         {{x + 10, 0}, {1, 0}, glm::vec4(1)},
                         {{x + 10, 10}, {1, 1}, glm::vec4(1)},
                         {{x, 10}, {0, 1}, glm::vec4(1)}};
  list.AddQuad(tex, c);
}

engine::Texture MakeTexture(const char* name) { return engine::Texture(name, 1, 1, {255, 255, 255, 255}); }

// A quad turned a few degrees: the atlas takes it, but no clip can cut it on the CPU.
void TiltedQuad(UiDrawList& list, engine::Texture* tex) {
  const UiVertex c[4] = {{{0, 0}, {0, 0}, glm::vec4(1)},
                         {{10, 1}, {1, 0}, glm::vec4(1)},
                         {{9, 11}, {1, 1}, glm::vec4(1)},
                         {{-1, 10}, {0, 1}, glm::vec4(1)}};
  list.AddQuad(tex, c);
}

// A w x h texture whose every pixel differs, so a copy in the wrong place shows.
engine::Texture Pattern(const char* name, int w, int h,
                        engine::TextureFormat format = engine::TextureFormat::Rgba8, bool linear = true) {
  const int bpp = format == engine::TextureFormat::Alpha8 ? 1 : 4;
  std::vector<uint8_t> px(static_cast<std::size_t>(w * h * bpp));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + 3);
  return engine::Texture(name, w, h, std::move(px), linear, format);
}

TEST(UiDrawListTest, WithoutTheAtlasConsecutiveQuadsWithOneTextureShareACommand) {
  engine::Texture atlas = MakeTexture("atlas");
  engine::Texture icon = MakeTexture("icon");
  UiDrawList list;
  list.SetAtlasEnabled(false);
  Quad(list, &atlas);
  Quad(list, &atlas);
  Quad(list, &icon);
  Quad(list, &atlas);  // painter's order: no merging back across the icon
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].texture, &atlas);
  EXPECT_EQ(list.commands()[0].indexCount, 12u);
  EXPECT_EQ(list.commands()[1].firstIndex, 12u);
  EXPECT_EQ(list.commands()[2].firstIndex, 18u);
  EXPECT_EQ(list.vertices().size(), 16u);
  // The second quad's indices point at its own four vertices.
  EXPECT_EQ(list.indices()[6], 4u);
}

TEST(UiDrawListTest, ImagesGlyphsAndSolidColourShareOneAtlasCommand) {
  engine::Texture circle = Pattern("circle", 16, 8);
  engine::Texture icon = Pattern("icon", 5, 7);
  engine::Texture font = Pattern("font", 32, 32, engine::TextureFormat::Alpha8);
  UiDrawList list;
  list.Clear();
  Quad(list, &circle);
  Quad(list, &font, 20);
  Quad(list, nullptr);
  Quad(list, &icon);
  ASSERT_EQ(list.commands().size(), 1u);
  const UiDrawList::Command& c = list.commands()[0];
  EXPECT_EQ(c.texture, &list.atlas().spritePage());
  EXPECT_EQ(c.glyphs, &list.atlas().glyphPage());
  EXPECT_EQ(c.indexCount, 24u);

  // Each image's texels are where its corners now point, once the pages' writes reach the
  // GPU; glyph corners name the glyph page.
  PretendGpu sprites, glyphPage;
  sprites.Take(list.atlas().spritePage());
  glyphPage.Take(list.atlas().glyphPage());
  const auto pageTexel = [&](const engine::Texture& page, glm::vec2 uv) {
    return (&page == &list.atlas().glyphPage() ? glyphPage : sprites).Texel(page, uv);
  };
  const auto& v = list.vertices();
  const auto texelAt = [](const engine::Texture& t, int x, int y) {
    return t.pixels().data() + static_cast<std::size_t>(y * t.width() + x) * t.bytesPerPixel();
  };
  const glm::vec2 half =
      0.5f / glm::vec2(list.atlas().spritePage().width(), list.atlas().spritePage().height());
  EXPECT_EQ(std::memcmp(pageTexel(list.atlas().spritePage(), v[0].uv + half), texelAt(circle, 0, 0), 4), 0);
  EXPECT_EQ(std::memcmp(pageTexel(list.atlas().spritePage(), v[2].uv - half), texelAt(circle, 15, 7), 4), 0);
  EXPECT_EQ(std::memcmp(pageTexel(list.atlas().spritePage(), v[14].uv - half), texelAt(icon, 4, 6), 4), 0);
  ASSERT_GE(v[4].uv.x, engine::UiAtlas::kGlyphPageU);
  const engine::Texture& glyphs = list.atlas().glyphPage();
  const glm::vec2 glyphHalf = 0.5f / glm::vec2(glyphs.width(), glyphs.height());
  const glm::vec2 inPage = v[6].uv - glm::vec2(engine::UiAtlas::kGlyphPageU, 0) - glyphHalf;
  EXPECT_EQ(*pageTexel(glyphs, inPage), *texelAt(font, 31, 31));
  // Solid colour reads one white texel, whatever its corners said.
  EXPECT_EQ(v[8].uv, v[10].uv);
  EXPECT_EQ(pageTexel(list.atlas().spritePage(), v[8].uv)[0], 255);
}

// An outlined glyph at x..x+10 reading the whole of `font`, with a rim of 2 pixels.
void OutlinedGlyph(UiDrawList& list, engine::Texture* font, float x) {
  const glm::vec4 rim{0, 0, 0, 1}, rect{0, 0, 1, 1};
  const glm::vec3 reach{0.2f, 0.2f, 1.0f};
  const UiVertex c[4] = {{{x - 2, -2}, {-0.2f, -0.2f}, glm::vec4(1), rim, rect, reach},
                         {{x + 12, -2}, {1.2f, -0.2f}, glm::vec4(1), rim, rect, reach},
                         {{x + 12, 12}, {1.2f, 1.2f}, glm::vec4(1), rim, rect, reach},
                         {{x - 2, 12}, {-0.2f, 1.2f}, glm::vec4(1), rim, rect, reach}};
  list.AddOutlinedQuad(font, c);
}

TEST(UiDrawListTest, OutlinedGlyphsReadTheGlyphPageAndJoinAnEarlierRunTheyDoNotOverlap) {
  engine::Texture font = Pattern("font", 32, 32, engine::TextureFormat::Alpha8);
  engine::Texture icon = Pattern("icon", 5, 7);
  UiDrawList list;
  list.Clear();
  OutlinedGlyph(list, &font, 0);
  Quad(list, &icon, 100);          // an image beside the text, not under it
  OutlinedGlyph(list, &font, 30);  // joins the first glyph's command
  Quad(list, &icon, 30);           // over the second glyph: drawn after it
  OutlinedGlyph(list, &font, 32);  // over that image: must come after it
  ASSERT_EQ(list.commands().size(), 3u);
  const auto& cmds = list.commands();
  EXPECT_TRUE(cmds[0].outlined);
  EXPECT_EQ(cmds[0].texture, &list.atlas().glyphPage());
  EXPECT_EQ(cmds[0].glyphs, nullptr) << "the text program reads one page";
  EXPECT_EQ(cmds[0].indexCount, 12u);
  EXPECT_FALSE(cmds[1].outlined);
  EXPECT_EQ(cmds[1].firstIndex, 12u);
  EXPECT_EQ(cmds[1].indexCount, 12u);
  EXPECT_TRUE(cmds[2].outlined);
  EXPECT_EQ(cmds[2].firstIndex, 24u);
  // The joined glyph's indices sit in the first command and name its own vertices (8..11).
  EXPECT_EQ(list.indices()[6], 8u);
  EXPECT_EQ(list.indices()[12], 4u);

  // Page coordinates carry no page shift; the glyph's rectangle and reach are mapped with them.
  const UiVertex& g = list.vertices()[0];
  const engine::Texture& page = list.atlas().glyphPage();
  PretendGpu gpu;
  gpu.Take(list.atlas().glyphPage());
  const auto pageTexel = [&gpu](const engine::Texture& t, glm::vec2 uv) { return gpu.Texel(t, uv); };
  const glm::vec2 half = 0.5f / glm::vec2(page.width(), page.height());
  EXPECT_LT(g.uv.x, engine::UiAtlas::kGlyphPageU);
  EXPECT_EQ(*pageTexel(page, glm::vec2(g.glyphRect.x, g.glyphRect.y) + half), font.pixels()[0]);
  EXPECT_EQ(*pageTexel(page, glm::vec2(g.glyphRect.z, g.glyphRect.w) - half), font.pixels()[32 * 32 - 1]);
  EXPECT_NEAR(g.rimReach.x, 0.2f * 32.0f / static_cast<float>(page.width()), 1e-6f);
  EXPECT_NEAR(g.uv.x, g.glyphRect.x - g.rimReach.x, 1e-4f);
}

TEST(UiDrawListTest, AVeilDrawsApartWithoutATextureAndInvisibleQuadsAreLeftOut) {
  engine::Texture icon = Pattern("icon", 5, 7);
  UiDrawList list;
  list.Clear();
  const auto rect = [&](float w, float h, float alpha) {
    const glm::vec4 c{0, 0, 0, alpha};
    const UiVertex q[4] = {
        {{0, 0}, {0, 0}, c}, {{w, 0}, {1, 0}, c}, {{w, h}, {1, 1}, c}, {{0, h}, {0, 1}, c}};
    list.AddQuad(nullptr, q);
  };
  Quad(list, &icon);
  rect(540, 960, 0.0f);  // a veil faded out
  rect(20, 20, 1.0f);    // a small swatch stays in the atlas command
  rect(540, 960, 0.55f);
  rect(300, 300, 0.3f);  // a second veil joins the first
  Quad(list, &icon);
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].texture, &list.atlas().spritePage());
  EXPECT_EQ(list.commands()[0].indexCount, 12u);
  EXPECT_EQ(list.commands()[1].texture, nullptr);
  EXPECT_EQ(list.commands()[1].glyphs, nullptr);
  EXPECT_EQ(list.commands()[1].indexCount, 12u);
  EXPECT_EQ(list.commands()[2].texture, &list.atlas().spritePage());
  EXPECT_EQ(list.vertices().size(), 20u);
}

TEST(UiDrawListTest, WhatThePagesCannotTakeDrawsFromItsOwnTexture) {
  engine::Texture huge = Pattern("huge", 1100, 4);
  engine::Texture pixelArt = Pattern("pixel-art", 4, 4, engine::TextureFormat::Rgba8, false);
  engine::Texture circle = Pattern("circle", 4, 4);
  UiDrawList list;
  list.Clear();
  Quad(list, &huge);
  Quad(list, &pixelArt);
  const UiVertex tiled[4] = {{{0, 0}, {0, 0}, glm::vec4(1)},
                             {{10, 0}, {3, 0}, glm::vec4(1)},
                             {{10, 10}, {3, 1}, glm::vec4(1)},
                             {{0, 10}, {0, 1}, glm::vec4(1)}};
  list.AddQuad(&circle, tiled);  // coordinates past the edge clamp there: not from a page
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].texture, &huge);
  EXPECT_EQ(list.commands()[1].texture, &pixelArt);
  EXPECT_EQ(list.commands()[2].texture, &circle);
  EXPECT_EQ(list.commands()[2].glyphs, nullptr);
  EXPECT_EQ(list.vertices()[9].uv, glm::vec2(3, 0)) << "its own coordinates, untouched";
}

TEST(UiDrawListTest, ChangedPixelsAreWrittenAgainAndAFullPageGrowsNextFrame) {
  engine::Texture icon = Pattern("icon", 8, 8);
  UiDrawList list;
  PretendGpu gpu;
  list.Clear();
  Quad(list, &icon);
  gpu.Take(list.atlas().spritePage());
  std::vector<uint8_t> red(8 * 8 * 4, 0);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  icon.SetPixels(red);
  list.Clear();
  Quad(list, &icon);
  gpu.Take(list.atlas().spritePage());
  ASSERT_EQ(gpu.written.size(), 1u) << "the icon alone, where it was";
  const glm::vec2 half =
      0.5f / glm::vec2(list.atlas().spritePage().width(), list.atlas().spritePage().height());
  EXPECT_EQ(std::memcmp(gpu.Texel(list.atlas().spritePage(), list.vertices()[0].uv + half), red.data(), 4),
            0);

  // Four 400 px images overflow the first 512 px page: what does not fit draws on its own
  // this frame, and the next frame's layout, on a larger page, takes them all.
  std::vector<engine::Texture> big;
  for (int i = 0; i < 4; ++i) big.push_back(Pattern("big", 400, 400));
  const int layouts = list.atlas().layouts();
  const auto drawAll = [&] {
    list.Clear();
    for (auto& t : big) Quad(list, &t);
  };
  drawAll();
  EXPECT_GT(list.commands().size(), 1u);
  for (int frame = 0; frame < 3 && list.commands().size() > 1; ++frame) drawAll();
  EXPECT_EQ(list.commands().size(), 1u);
  EXPECT_GT(list.atlas().layouts(), layouts);
  EXPECT_GT(list.atlas().spritePage().width() * list.atlas().spritePage().height(), 512 * 512);
}

// The pages live on the GPU alone: each image placed is queued as one region write, framed on
// the sprite page by a border of one texel and on the glyph page by none, once; what no GPU
// took is queued again next frame where it was; a page whose GPU copy went, or that grew, is
// laid out anew and every region is written into the new storage.
TEST(UiDrawListTest, PagesAreWrittenARegionAtATimeAndWhollyAgainAfterALossOrALayout) {
  engine::Texture a = Pattern("a", 16, 8);
  engine::Texture b = Pattern("b", 5, 7);
  engine::Texture font = Pattern("font", 32, 32, engine::TextureFormat::Alpha8);
  std::vector<engine::Texture> big;
  big.reserve(2);
  UiDrawList list;
  engine::Texture& sprites = list.atlas().spritePage();
  engine::Texture& glyphs = list.atlas().glyphPage();
  PretendGpu spriteGpu, glyphGpu;
  const auto build = [&] {
    list.Clear();
    Quad(list, nullptr);
    Quad(list, &a, 20);
    Quad(list, &b, 40);
    Quad(list, &font, 60);
    for (auto& t : big) Quad(list, &t, 80);
  };
  const auto frame = [&] {
    build();
    spriteGpu.Take(sprites);
    glyphGpu.Take(glyphs);
  };
  // Which textures the last frame wrote, in order; and that each framed region lies on its page
  // apart from every other.
  const auto sources = [](const PretendGpu& gpu) {
    std::vector<const engine::Texture*> s;
    for (const auto& w : gpu.written) s.push_back(w.source);
    return s;
  };
  const auto framedApart = [](const PretendGpu& gpu, const engine::Texture& page) {
    std::vector<glm::ivec4> boxes;  // min x, min y, max x, max y (exclusive)
    for (const auto& w : gpu.written) {
      const glm::ivec4 box{w.x - w.border, w.y - w.border, w.x + w.source->width() + w.border,
                           w.y + w.source->height() + w.border};
      if (box.x < 0 || box.y < 0 || box.z > page.width() || box.w > page.height()) return false;
      for (const glm::ivec4& o : boxes)
        if (box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w) return false;
      boxes.push_back(box);
    }
    return true;
  };

  frame();
  ASSERT_EQ(sources(spriteGpu).size(), 3u);
  EXPECT_EQ(spriteGpu.written[0].x, 1) << "the white block first, at the page's corner";
  EXPECT_EQ(spriteGpu.written[0].y, 1);
  EXPECT_EQ(*spriteGpu.Texel(sprites, list.vertices()[0].uv), 255) << "the solid-colour texel is white";
  EXPECT_EQ(sources(spriteGpu)[1], &a);
  EXPECT_EQ(sources(spriteGpu)[2], &b);
  for (const auto& w : spriteGpu.written) EXPECT_EQ(w.border, 1);
  EXPECT_TRUE(framedApart(spriteGpu, sprites));
  ASSERT_EQ(sources(glyphGpu), std::vector<const engine::Texture*>{&font});
  EXPECT_EQ(glyphGpu.written[0].border, 0);
  const glm::ivec2 bAt{spriteGpu.written[2].x, spriteGpu.written[2].y};

  frame();
  EXPECT_TRUE(spriteGpu.written.empty()) << "nothing changed, nothing written";
  EXPECT_TRUE(glyphGpu.written.empty());

  // A frame no GPU drew: its write is queued again next frame, at the same place.
  b.SetPixels(std::vector<uint8_t>(5 * 7 * 4, 9));
  build();
  frame();
  ASSERT_EQ(sources(spriteGpu), std::vector<const engine::Texture*>{&b});
  EXPECT_EQ(glm::ivec2(spriteGpu.written[0].x, spriteGpu.written[0].y), bAt);

  // The page's GPU object is given back (as a lost context takes it): both pages start again.
  const int layouts = list.atlas().layouts();
  sprites.ReleaseGpu();
  frame();
  EXPECT_EQ(list.atlas().layouts(), layouts + 1);
  EXPECT_EQ(sources(spriteGpu), (std::vector<const engine::Texture*>{sources(spriteGpu)[0], &a, &b}));
  EXPECT_EQ(sources(glyphGpu), std::vector<const engine::Texture*>{&font});
  EXPECT_EQ(*spriteGpu.Texel(sprites, list.vertices()[4].uv), a.pixels()[0]) << "a's first texel, back";

  // Two 400 px images overflow the page; the next frame's larger page gets every region again.
  for (int i = 0; i < 2; ++i) big.push_back(Pattern("big", 400, 400));
  frame();
  for (int grown = 0; grown < 3 && list.commands().size() > 1; ++grown) frame();
  EXPECT_GT(list.atlas().layouts(), layouts + 1);
  EXPECT_GT(sprites.width() * sprites.height(), 512 * 512);
  EXPECT_EQ(sources(spriteGpu),
            (std::vector<const engine::Texture*>{sources(spriteGpu)[0], &a, &b, &big[0], &big[1]}));
  EXPECT_TRUE(framedApart(spriteGpu, sprites));
  EXPECT_EQ(sources(glyphGpu), std::vector<const engine::Texture*>{&font});
  EXPECT_EQ(list.commands().size(), 1u);
}

// A GPU-resident texture takes only writes that land inside it in its own format (logged
// otherwise), and what reached its GPU storage is lost to a copy and to storage made anew.
TEST(UiDrawListTest, AGpuResidentPageRefusesWritesThatCannotLandAndKnowsWhenItsContentIsGone) {
  render_test::LogCapture logs;
  engine::Texture page = engine::Texture::GpuResident("page", 32, 32, engine::TextureFormat::Rgba8);
  engine::Texture plain = Pattern("plain", 32, 32);
  const engine::Texture icon = Pattern("icon", 8, 8);
  const engine::Texture coverage = Pattern("coverage", 8, 8, engine::TextureFormat::Alpha8);
  const auto target = engine::Texture::RenderTarget("target", 8, 8);
  EXPECT_TRUE(page.pixels().empty());
  struct Case {
    engine::Texture* into;
    const engine::Texture* source;
    glm::ivec2 at;
    int border;
    bool lands;
  };
  const Case cases[] = {
      {&page, &icon, {1, 1}, 1, true},         {&page, &icon, {23, 23}, 1, true},
      {&page, &icon, {0, 4}, 1, false},        {&page, &icon, {24, 4}, 0, true},
      {&page, &icon, {24, 4}, 1, false},       {&page, &coverage, {4, 4}, 0, false},
      {&page, target.get(), {4, 4}, 0, false}, {&plain, &icon, {4, 4}, 0, false},
  };
  std::size_t queued = 0;
  for (const Case& c : cases) {
    logs.lines.clear();
    EXPECT_EQ(c.into->WriteRegion(c.at.x, c.at.y, *c.source, c.border), c.lands)
        << c.source->name() << " at " << c.at.x << ", " << c.at.y << " border " << c.border;
    EXPECT_EQ(logs.lines.empty(), c.lands);
    queued += c.lands ? 1 : 0;
  }
  EXPECT_EQ(page.pendingWrites().size(), queued);
  EXPECT_TRUE(plain.pendingWrites().empty());

  EXPECT_FALSE(page.gpuContentLost()) << "nothing has reached a GPU";
  PretendGpu gpu;
  gpu.Take(page);
  EXPECT_FALSE(page.gpuContentLost());
  EXPECT_TRUE(engine::Texture(page).gpuContentLost()) << "a copy has none of the GPU's texels";
  page.GpuStorageMade();
  EXPECT_TRUE(page.gpuContentLost()) << "storage made anew under what was written";
}

// The interface's images (a rounded rectangle, a circle, a gradient, a glow, two icons) share
// the first sprite page with the solid-colour texel in whatever order they are first drawn:
// a miss would lay the glyph page out again too, fonts and all.
TEST(UiDrawListTest, TheFirstSpritePageHoldsTheInterfacesImagesInAnyOrder) {
  std::vector<engine::Texture> images;
  for (const glm::ivec2 size : {glm::ivec2{68, 68}, {128, 128}, {64, 1}, {64, 64}, {128, 128}, {128, 128}})
    images.push_back(Pattern("image", size.x, size.y));
  std::vector<int> order = {0, 1, 2, 3, 4, 5};
  int orders = 0;
  do {
    UiDrawList list;
    list.Clear();
    float x = 0.0f;
    for (int i : order) Quad(list, &images[static_cast<std::size_t>(i)], x += 20.0f);
    ASSERT_EQ(list.commands().size(), 1u) << "order " << orders;
    const engine::Texture& page = list.atlas().spritePage();
    ASSERT_EQ(page.width() * page.height(), 256 * 512) << "order " << orders;
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
}

// The game's text font (1024x681), icon font (512x382) and the titles' two rim fonts (512x270
// each) share the first glyph page, whatever order they are first drawn in, and it holds no
// more than they need; glyphs that overflow it grow the page, never past the largest side a
// page may have.
TEST(UiDrawListTest, TheFirstGlyphPageFitsTheFontsAndGrowsNoFurtherThanItsLimit) {
  using engine::TextureFormat;
  // The sizes the interface's fonts bake to (see the page's first size).
  engine::Texture text = Pattern("text", 1024, 681, TextureFormat::Alpha8);
  engine::Texture icons = Pattern("icons", 512, 382, TextureFormat::Alpha8);
  engine::Texture face = Pattern("face", 512, 270, TextureFormat::Alpha8);
  engine::Texture shadow = Pattern("shadow", 512, 270, TextureFormat::Alpha8);
  std::vector<engine::Texture*> order = {&face, &icons, &shadow, &text};
  do {
    UiDrawList list;
    list.Clear();
    float x = 0.0f;
    for (engine::Texture* t : order) Quad(list, t, x += 20.0f);
    EXPECT_EQ(list.commands().size(), 1u) << order[0]->name() << " first, then " << order[1]->name();
    const engine::Texture& page = list.atlas().glyphPage();
    EXPECT_LE(page.width() * page.height(), 1024 * 1344);
  } while (std::next_permutation(order.begin(), order.end()));

  UiDrawList list;
  std::vector<engine::Texture> more;
  for (int i = 0; i < 6; ++i) more.push_back(Pattern("more", 1000, 1000, TextureFormat::Alpha8));
  for (int frame = 0; frame < 200; ++frame) {
    list.Clear();
    for (auto& t : more) Quad(list, &t);
    ASSERT_LE(list.atlas().glyphPage().width(), 2048);
    ASSERT_LE(list.atlas().glyphPage().height(), 2048);
  }
  // Four of them fill the largest page; the rest keep drawing from their own textures.
  EXPECT_EQ(list.atlas().glyphPage().width(), 2048);
  EXPECT_EQ(list.atlas().glyphPage().height(), 2048);
  EXPECT_EQ(list.commands().size(), 3u);
}

TEST(UiDrawListTest, ClippedAxisAlignedQuadsAreCutHereAndOthersKeepAScissor) {
  engine::Texture tex = Pattern("tex", 10, 10);
  UiDrawList list;
  list.SetAtlasEnabled(false);
  list.PushClip({5, 0, 100, 4});
  Quad(list, &tex);       // x 0..10, y 0..10: cut to x 5..10, y 0..4
  Quad(list, &tex, 200);  // wholly outside: dropped
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].clip.z, 0) << "cut geometry needs no scissor";
  const auto& v = list.vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].position, glm::vec2(5, 0));
  EXPECT_EQ(v[2].position, glm::vec2(10, 4));
  EXPECT_EQ(v[0].uv, glm::vec2(0.5f, 0.0f)) << "the texture is cut with it, not squeezed";
  EXPECT_EQ(v[2].uv, glm::vec2(1.0f, 0.4f));

  TiltedQuad(list, &tex);
  list.PushClip({50, 0, 100, 30});
  TiltedQuad(list, &tex);
  list.PopClip();
  list.PopClip();
  TiltedQuad(list, &tex);
  ASSERT_EQ(list.commands().size(), 4u);
  EXPECT_EQ(list.commands()[1].clip, glm::ivec4(5, 0, 100, 4));
  EXPECT_EQ(list.commands()[2].clip, glm::ivec4(50, 0, 55, 4)) << "nested clips intersect";
  EXPECT_EQ(list.commands()[3].clip.z, 0);
}

TEST(UiDrawListTest, GeometryInsideAnEmptyClipIsDropped) {
  UiDrawList list;
  list.PushClip({0, 0, 10, 10});
  list.PushClip({20, 20, 10, 10});
  Quad(list, nullptr);
  list.PopClip();
  list.PopClip();
  EXPECT_TRUE(list.commands().empty());
  EXPECT_TRUE(list.vertices().empty());
}

TEST(UiDrawListTest, TrianglesAreOffsetAndBadIndicesRejected) {
  render_test::LogCapture logs;
  UiDrawList list;
  Quad(list, nullptr);
  // Visible: fully transparent geometry is left out before it reaches a command.
  const UiVertex v[3] = {
      {{0, 0}, {0, 0}, glm::vec4(1)}, {{1, 0}, {0, 0}, glm::vec4(1)}, {{0, 1}, {0, 0}, glm::vec4(1)}};
  const uint16_t good[3] = {0, 1, 2};
  list.AddTriangles(nullptr, v, 3, good, 3);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].indexCount, 9u);
  EXPECT_EQ(list.indices()[6], 4u);
  const uint16_t bad[3] = {0, 1, 3};
  list.AddTriangles(nullptr, v, 3, bad, 3);
  EXPECT_EQ(list.indices().size(), 9u);
  EXPECT_FALSE(logs.lines.empty());
}

TEST(UiDrawListTest, UnbalancedPopIsReportedNotFatal) {
  render_test::LogCapture logs;
  UiDrawList list;
  list.PopClip();
  EXPECT_TRUE(logs.Contains("PopClip"));
  list.Clear();
  Quad(list, nullptr);
  EXPECT_EQ(list.commands().size(), 1u);
}

}  // namespace

// A flat quad of `color` from `from` to `to`; `corner`, where given, colours its bottom right.
void Rect(UiDrawList& list, engine::Texture* tex, glm::vec2 from, glm::vec2 to, glm::vec4 color,
          glm::vec4 corner = glm::vec4(-1)) {
  const glm::vec4 last = corner.x >= 0 ? corner : color;
  const UiVertex c[4] = {{{from.x, from.y}, {0, 0}, color},
                         {{to.x, from.y}, {1, 0}, color},
                         {{to.x, to.y}, {1, 1}, last},
                         {{from.x, to.y}, {0, 1}, color}};
  list.AddQuad(tex, c);
}

// A large solid rectangle drawn among images, and whether the list notes it (as a cover, or
// as a veil).
struct SolidRect {
  const char* what;
  glm::vec2 from, to;
  glm::vec4 color;
  engine::Texture* texture;
  glm::ivec4 clip;  // width 0: none
  glm::vec4 corner;
  bool noted;
  bool afterSolid = false;  // drawn straight after another large solid quad, whose command it joins
};

TEST(UiDrawListTest, OnlyAnOpaqueUnclippedSolidRectangleCoversAnArea) {
  const glm::vec4 screen{0, 0, 540, 960};
  const glm::vec4 ink{0.2f, 0.22f, 0.46f, 1.0f};
  engine::Texture image = MakeTexture("image");
  const SolidRect cases[] = {
      {"opaque, the whole screen", {0, 0}, {540, 960}, ink, nullptr, {}, glm::vec4(-1), true},
      {"overhanging every edge", {-10, -200}, {600, 1160}, ink, nullptr, {}, glm::vec4(-1), true},
      {"a pixel short at the bottom", {0, 0}, {540, 959}, ink, nullptr, {}, glm::vec4(-1), false},
      {"nearly opaque", {0, 0}, {540, 960}, {0.2f, 0.22f, 0.46f, 0.99f}, nullptr, {}, glm::vec4(-1), false},
      {"textured", {0, 0}, {540, 960}, ink, &image, {}, glm::vec4(-1), false},
      {"clipped to the top half", {0, 0}, {540, 960}, ink, nullptr, {0, 0, 540, 480}, glm::vec4(-1), false},
      {"clipped to a clip as large", {0, 0}, {540, 960}, ink, nullptr, {0, 0, 540, 960}, glm::vec4(-1), true},
      {"a corner of another colour", {0, 0}, {540, 960}, ink, nullptr, {}, {1, 1, 1, 1}, false},
  };
  for (const SolidRect& c : cases) {
    SCOPED_TRACE(c.what);
    UiDrawList list;
    list.Clear();
    Rect(list, nullptr, {10, 10}, {300, 300}, {1, 0, 0, 0.5f});  // a veil beneath, in the same command
    if (c.clip.z > 0) list.PushClip(c.clip);
    Rect(list, c.texture, c.from, c.to, c.color, c.corner);
    if (c.clip.z > 0) list.PopClip();
    Quad(list, &image);  // drawn over it
    const UiDrawList::Cover* cover = list.LastCoverOf(screen);
    ASSERT_EQ(cover != nullptr, c.noted);
    if (!cover) continue;
    EXPECT_EQ(cover->color, ink);
    // Its own six indices, after the veil's, in the command they share.
    ASSERT_EQ(cover->command, 0u);
    EXPECT_EQ(cover->offset, 6u);
    const UiDrawList::Command& cmd = list.commands()[cover->command];
    EXPECT_EQ(list.vertices()[list.indices()[cmd.firstIndex + cover->offset]].position, c.from);
  }
}

TEST(UiDrawListTest, OnlyATranslucentUnclippedSolidRectangleThatStartsItsCommandIsAVeil) {
  const glm::vec4 dim{0.04f, 0.05f, 0.12f, 0.38f};
  engine::Texture image = MakeTexture("image");
  const glm::vec4 none(-1);
  const SolidRect cases[] = {
      {"over the whole screen", {0, 0}, {540, 960}, dim, nullptr, {}, none, true, false},
      {"overhanging every edge", {0, -400}, {540, 1360}, dim, nullptr, {}, none, true, false},
      {"over part of the screen", {0, 0}, {300, 300}, dim, nullptr, {}, none, true, false},
      {"too small to draw apart", {0, 0}, {100, 100}, dim, nullptr, {}, none, false, false},
      {"opaque (a cover)", {0, 0}, {540, 960}, {0.1f, 0.1f, 0.1f, 1.0f}, nullptr, {}, none, false, false},
      {"textured", {0, 0}, {540, 960}, dim, &image, {}, none, false, false},
      // Cut to its clip on the CPU: a veil over what it still covers.
      {"clipped", {0, 0}, {540, 960}, dim, nullptr, {0, 0, 540, 480}, none, true, false},
      {"a corner of another colour", {0, 0}, {540, 960}, dim, nullptr, {}, {1, 1, 1, 0.38f}, false, false},
      {"inside the command of a solid quad before it",
       {0, 0},
       {540, 960},
       dim,
       nullptr,
       {},
       none,
       false,
       true},
  };
  for (const SolidRect& c : cases) {
    SCOPED_TRACE(c.what);
    UiDrawList list;
    list.Clear();
    Quad(list, &image);  // drawn before it
    if (c.afterSolid) Rect(list, nullptr, {0, 600}, {540, 960}, {1, 0, 0, 1});
    if (c.clip.z > 0) list.PushClip(c.clip);
    Rect(list, c.texture, c.from, c.to, c.color, c.corner);
    if (c.clip.z > 0) list.PopClip();
    Quad(list, &image);  // drawn over it
    ASSERT_EQ(list.veils().size(), c.noted ? 1u : 0u);
    if (!c.noted) continue;
    const UiDrawList::Veil& veil = list.veils()[0];
    EXPECT_EQ(veil.color, dim);
    EXPECT_EQ(veil.rect, c.clip.z > 0 ? glm::vec4(c.clip) : glm::vec4(c.from, c.to));
    // The first six indices of a command of its own, after the image's.
    ASSERT_EQ(veil.command, 1u);
    const UiDrawList::Command& cmd = list.commands()[veil.command];
    EXPECT_EQ(cmd.texture, nullptr);
    EXPECT_EQ(list.vertices()[list.indices()[cmd.firstIndex]].position, c.from);
  }
  UiDrawList list;
  list.Clear();
  Rect(list, nullptr, {0, 0}, {540, 960}, dim);
  list.Clear();
  EXPECT_TRUE(list.veils().empty()) << "a clear forgets them";
}

TEST(UiDrawListTest, TheLastCoverOfAnAreaIsTheOneFoundAndAClearForgetsIt) {
  UiDrawList list;
  list.Clear();
  engine::Texture image = MakeTexture("image");
  Rect(list, nullptr, {0, 0}, {540, 960}, {1, 0, 0, 1});
  Quad(list, &image);
  Rect(list, nullptr, {0, 0}, {540, 960}, {0, 1, 0, 1});
  Rect(list, nullptr, {0, 0}, {400, 400}, {0, 0, 1, 1});  // covers less than the screen
  const UiDrawList::Cover* cover = list.LastCoverOf({0, 0, 540, 960});
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(cover->command, 2u);
  EXPECT_EQ(list.LastCoverOf({0, 0, 300, 300})->color, glm::vec4(0, 0, 1, 1));
  list.Clear();
  EXPECT_EQ(list.LastCoverOf({0, 0, 540, 960}), nullptr);
}
