// Kept apart from the image tests: the renderer's header brings its own engine::Image (pixels).
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/support/pretend_gpu.h"

namespace {

// The smallest graphic: one solid quad over its rectangle.
class Swatch : public engine::Behaviour<Swatch, engine::Graphic> {
 public:
  void Populate(engine::UiDrawList& out, const engine::UiFrame& f, float alpha) override {
    EmitQuad(out, nullptr, f.toWindow, f.rect.min, f.rect.max(), {0, 0}, {1, 1}, FinalColor(color(), alpha));
  }
};

// A canvas in a world drawn by a renderer without a GPU.
class CanvasRendererTest : public ::testing::Test {
 protected:
  CanvasRendererTest() {
    engine::Input::SetScreenSize({540, 960});
    world.AddSubsystem(&renderer);
    root = world.CreateNode("Canvas");
    canvas = root->AddComponent<engine::Canvas>();
  }
  ~CanvasRendererTest() override { world.RemoveSubsystem(&renderer); }

  engine::World world;
  engine::Renderer renderer{std::make_unique<engine::NullBackend>()};
  engine::Node* root = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(CanvasRendererTest, CanvasHandsTheRendererItsListEveryFrameAndTakesItBackWhenDisabled) {
  engine::RectTransform* box = engine::RectTransform::Create(root, "Box");
  box->SetSizeDelta({100, 100});
  box->node()->AddComponent<Swatch>();

  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(renderer.lastFrame().ui, &canvas->drawList());
  EXPECT_EQ(canvas->drawList().vertices().size(), 4u);

  canvas->SetEnabled(false);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(renderer.lastFrame().ui, nullptr);
}

// A quad of one texture, or of the solid-colour texel.
class Picture : public engine::Behaviour<Picture, engine::Graphic> {
 public:
  engine::Texture* texture = nullptr;
  void Populate(engine::UiDrawList& out, const engine::UiFrame& f, float alpha) override {
    EmitQuad(out, texture, f.toWindow, f.rect.min, f.rect.max(), {0, 0}, {1, 1}, FinalColor(color(), alpha));
  }
};

std::vector<uint8_t> Ramp(std::size_t bytes) {
  std::vector<uint8_t> px(bytes);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + 3);
  return px;
}

// Switched off, a canvas alone gives its atlas pages back; switched on again, it lays them out at
// the sizes they had grown to and writes every region again, and a font-like texture whose
// pixels left the CPU after the first write is made again from its source.
TEST_F(CanvasRendererTest, ASwitchedOffCanvasGivesItsAtlasPagesBackAndMakesThemAgain) {
  // Two 400 px images overflow the first sprite page, which grows within a few frames.
  std::vector<engine::Texture> images;
  for (int i = 0; i < 2; ++i) images.emplace_back("image", 400, 400, Ramp(400 * 400 * 4));
  engine::Texture glyphs("glyphs", 64, 64, Ramp(64 * 64), true, engine::TextureFormat::Alpha8);
  glyphs.SetPixelSource([] { return Ramp(64 * 64); });
  for (engine::Texture* t : {&images[0], &images[1], &glyphs}) {
    engine::RectTransform* box = engine::RectTransform::Create(root, "Box");
    box->SetSizeDelta({100, 100});
    box->node()->AddComponent<Picture>()->texture = t;
  }
  const engine::UiDrawList& list = canvas->drawList();
  for (int frame = 0; frame < 4 && list.commands().size() != 1; ++frame) world.Frame(1.0f / 60.0f);
  ASSERT_EQ(list.commands().size(), 1u) << "every picture from the pages";
  engine::UiAtlas& atlas = canvas->drawList().atlas();
  const glm::ivec2 grown{atlas.spritePage().width(), atlas.spritePage().height()};
  EXPECT_GT(grown.x * grown.y, 512 * 512);
  EXPECT_FALSE(glyphs.pixelsOnCpu()) << "the glyph page holds them";
  const int layouts = atlas.layouts();

  canvas->SetEnabled(false);
  world.Frame(1.0f / 60.0f);
  for (const engine::Texture* page : {&atlas.spritePage(), &atlas.glyphPage()}) {
    EXPECT_EQ(page->width(), 0);
    EXPECT_FALSE(page->gpuResident()) << "no storage asked of the GPU";
    EXPECT_TRUE(page->pendingWrites().empty());
  }

  canvas->SetEnabled(true);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(atlas.layouts(), layouts + 1) << "laid out once, not grown again";
  EXPECT_EQ(glm::ivec2(atlas.spritePage().width(), atlas.spritePage().height()), grown);
  ASSERT_EQ(list.commands().size(), 1u);
  // Every region is written again (the null backend took none of them): the white block and
  // both images, and the glyph texture, whose first texel is under its quad's corner.
  testing_support::PretendGpu sprites, glyphPage;
  sprites.Take(atlas.spritePage());
  glyphPage.Take(atlas.glyphPage());
  EXPECT_EQ(sprites.written.size(), 3u);
  ASSERT_EQ(glyphPage.written.size(), 1u);
  EXPECT_EQ(glyphPage.written[0].source, &glyphs);
  const glm::vec2 uv = list.vertices()[8].uv - glm::vec2(engine::UiAtlas::kGlyphPageU, 0.0f);
  const engine::Texture& page = atlas.glyphPage();
  EXPECT_EQ(*glyphPage.Texel(page, uv + 0.5f / glm::vec2(page.width(), page.height())), Ramp(1)[0]);
}

// The interface and the full-screen video over it take turns, each on a canvas of its own: they
// draw from one set of pages, and the interface comes back to its glyphs still in place, with
// no font baked again and nothing written again.
TEST_F(CanvasRendererTest, CanvasesTakingTurnsShareOnePairOfPagesAndBakeNothingAgain) {
  int bakes = 0;
  engine::Texture glyphs("glyphs", 64, 64, Ramp(64 * 64), true, engine::TextureFormat::Alpha8);
  glyphs.SetPixelSource([&bakes] {
    ++bakes;
    return Ramp(64 * 64);
  });
  engine::Texture image("image", 40, 40, Ramp(40 * 40 * 4));
  const auto show = [](engine::Node* under, engine::Texture* t) {
    engine::RectTransform* box = engine::RectTransform::Create(under, "Box");
    box->SetSizeDelta({100, 100});
    box->node()->AddComponent<Picture>()->texture = t;
  };
  show(root, &glyphs);
  show(root, &image);
  engine::Node* videoRoot = world.CreateNode("Video");
  auto* video = videoRoot->AddComponent<engine::Canvas>();
  video->SetSortOrder(100);
  show(videoRoot, &glyphs);
  video->SetEnabled(false);

  engine::UiAtlas& atlas = canvas->drawList().atlas();
  ASSERT_EQ(&video->drawList().atlas(), &atlas);
  // Each frame the "GPU" takes what was queued, as the GL backend does when it binds a page.
  testing_support::PretendGpu sprites, glyphPage;
  const auto frame = [&] {
    world.Frame(1.0f / 60.0f);
    sprites.Take(atlas.spritePage());
    glyphPage.Take(atlas.glyphPage());
  };
  frame();
  frame();
  ASSERT_EQ(canvas->drawList().commands().size(), 1u);
  // The pretend GPU reads the pixels after the frame has let them go: it bakes them once.
  const int firstBakes = bakes;
  const int layouts = atlas.layouts();
  const uint64_t spriteId = atlas.spritePage().id(), glyphId = atlas.glyphPage().id();

  // The video covers the interface, and goes again.
  canvas->SetEnabled(false);
  video->SetEnabled(true);
  frame();
  EXPECT_EQ(renderer.lastFrame().ui, &video->drawList());
  ASSERT_EQ(video->drawList().commands().size(), 1u);
  EXPECT_EQ(video->drawList().commands()[0].glyphs, &atlas.glyphPage());
  EXPECT_TRUE(glyphPage.written.empty()) << "its glyphs were on the page already";
  video->SetEnabled(false);
  canvas->SetEnabled(true);
  frame();
  EXPECT_EQ(renderer.lastFrame().ui, &canvas->drawList());
  EXPECT_TRUE(sprites.written.empty());
  EXPECT_TRUE(glyphPage.written.empty());

  EXPECT_EQ(atlas.layouts(), layouts);
  EXPECT_EQ(atlas.spritePage().id(), spriteId);
  EXPECT_EQ(atlas.glyphPage().id(), glyphId);
  EXPECT_EQ(bakes, firstBakes);
  const glm::vec2 uv = canvas->drawList().vertices()[0].uv - glm::vec2(engine::UiAtlas::kGlyphPageU, 0.0f);
  const engine::Texture& page = atlas.glyphPage();
  EXPECT_EQ(*glyphPage.Texel(page, uv + 0.5f / glm::vec2(page.width(), page.height())), Ramp(1)[0]);
}

// Two lists on one shared atlas in one frame: the second's start of frame neither drops what
// the first queued (only one of them may be drawn, and its page write serves both) nor lays
// the pages out under the first's regions.
TEST_F(CanvasRendererTest, TheSharedAtlasStartsItsFrameOnceHoweverManyListsClear) {
  engine::UiDrawList first(engine::UiAtlas::Shared()), second(engine::UiAtlas::Shared());
  engine::UiAtlas& atlas = first.atlas();
  ASSERT_EQ(&second.atlas(), &atlas);
  engine::Texture small("small", 16, 16, Ramp(16 * 16 * 4));
  engine::Texture huge("huge", 1000, 1000, Ramp(1000 * 1000 * 4));
  const engine::UiVertex quad[4] = {{{0, 0}, {0, 0}, glm::vec4(1)},
                                    {{10, 0}, {1, 0}, glm::vec4(1)},
                                    {{10, 10}, {1, 1}, glm::vec4(1)},
                                    {{0, 10}, {0, 1}, glm::vec4(1)}};
  world.Frame(1.0f / 60.0f);
  first.Clear();
  first.AddQuad(&small, quad);
  first.AddQuad(&huge, quad);  // does not fit the first sprite page: a miss
  const int layouts = atlas.layouts();
  const int firstArea = atlas.spritePage().width() * atlas.spritePage().height();
  const std::size_t queued = atlas.spritePage().pendingWrites().size();
  second.Clear();
  EXPECT_EQ(atlas.layouts(), layouts);
  EXPECT_EQ(atlas.spritePage().pendingWrites().size(), queued);
  // The next frame lays the pages out, larger, once.
  world.Frame(1.0f / 60.0f);
  first.Clear();
  second.Clear();
  EXPECT_EQ(atlas.layouts(), layouts + 1);
  EXPECT_GT(atlas.spritePage().width() * atlas.spritePage().height(), firstArea);
}

}  // namespace
