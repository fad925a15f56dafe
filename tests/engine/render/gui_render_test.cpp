// Renders with a real window and OpenGL ES (Mesa under Xvfb in CI) and checks the picture by
// regions and colours. Skips when there is no display to open a window on.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/window.h"
#include "engine/storage/asset_path.h"
#include "engine/ui/font.h"
#include "tests/support/recorder.h"

namespace {

const glm::vec4 kTop{0.95f, 0.45f, 0.25f, 1.0f};
const glm::vec4 kBottom{0.15f, 0.25f, 0.65f, 1.0f};
const glm::vec4 kBallColor{0.2f, 0.85f, 0.35f, 1.0f};

int Channel(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

::testing::AssertionResult Near(glm::u8vec4 px, glm::vec4 expected, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(static_cast<int>(px[i]) - Channel(expected[i])) > tolerance)
      return ::testing::AssertionFailure()
             << "pixel (" << int(px.r) << ", " << int(px.g) << ", " << int(px.b) << ") is not within "
             << tolerance << " of (" << Channel(expected.r) << ", " << Channel(expected.g) << ", "
             << Channel(expected.b) << ")";
  return ::testing::AssertionSuccess();
}

class GuiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display to open a window on";
    engine::WindowOptions options;
    options.size = {270, 480};
    window = engine::Window::Create(options);
    ASSERT_TRUE(window) << "a display is set but no GL ES 3 window could be made";
    auto backend = engine::GlBackend::Create(*window, programCache);
    ASSERT_TRUE(backend);
    renderer = std::make_unique<engine::Renderer>(std::move(backend));
    world = std::make_unique<engine::World>();
    world->AddSubsystem(renderer.get());

    engine::Node* camNode = world->CreateNode("Camera");
    camNode->SetPosition({0, 0, -6});
    camera = camNode->AddComponent<engine::Camera>();
    sky = engine::Material::Create("Skybox/Gradient");
    sky->SetColor("_TopColor", kTop);
    sky->SetColor("_BottomColor", kBottom);
    camera->backgroundMaterial = sky;

    engine::Node* sun = world->CreateNode("Sun");
    sun->SetEulerAngles({40, 30, 0});  // from above, behind the camera's left shoulder
    sun->AddComponent<engine::Light>();
  }
  void TearDown() override {
    // The GL objects go before the context they live in.
    if (world) world->RemoveSubsystem(renderer.get());
    world.reset();
    renderer.reset();
    window.reset();
  }

  engine::PixelImage Draw() {
    world->Frame(1.0f / 60.0f);
    engine::PixelImage img;
    EXPECT_TRUE(renderer->CaptureRGBA(img));
    window->SwapBuffers();
    return img;
  }

  // A frame with `ui` drawn over it, read at points in window pixels (the list's own units).
  struct UiShot {
    engine::PixelImage image;
    glm::vec2 scale;
    glm::u8vec4 At(float x, float y) const {
      return image.At(static_cast<int>(x * scale.x), static_cast<int>(y * scale.y));
    }
  };
  UiShot DrawUi(engine::UiDrawList& ui) {
    renderer->SetUiDrawList(&ui);
    UiShot shot{Draw(), glm::vec2(window->drawableSize()) / glm::vec2(window->size())};
    renderer->SetUiDrawList(nullptr);
    return shot;
  }

  // An unlit, untextured material of one colour.
  static engine::MaterialPtr UnlitColor(glm::vec4 color) {
    auto m = engine::Material::Create("Unlit/Color");
    m->SetColor(color);
    return m;
  }

  // The lit green ball at the origin, cut into `segments` around and half as many rings.
  void AddBall(int segments) {
    auto ballMat = engine::Material::Create("Custom/self-illumni-spec");
    ballMat->SetColor(kBallColor);
    world->CreateNode("Ball")->AddComponent<engine::MeshRenderer>(
        engine::primitives::Sphere(1.0f, segments, segments / 2), ballMat);
  }

  // One untextured quad of `color` over the whole window.
  void AddWindowQuad(engine::UiDrawList& ui, glm::vec4 color) const {
    const glm::vec2 size = window->size();
    const engine::UiVertex quad[4] = {{{0, 0}, {0, 0}, color},
                                      {{size.x, 0}, {1, 0}, color},
                                      {{size.x, size.y}, {1, 1}, color},
                                      {{0, size.y}, {0, 1}, color}};
    ui.AddQuad(nullptr, quad);
  }

  // A camera at `stage` that films into a 64 x 64 target cleared to blue.
  engine::Camera* AddFilmingCamera(glm::vec3 stage) {
    engine::Node* eye = world->CreateNode("TargetCamera");
    eye->SetPosition(stage + glm::vec3(0, 0, -4));
    auto* filming = eye->AddComponent<engine::Camera>();
    filming->clearFlags = engine::CameraClear::SolidColor;
    filming->backgroundColor = {0, 0, 1, 1};
    return filming;
  }

  // A quad from `from` to `to` (window pixels) that shows a render target upright.
  static void AddTargetQuad(engine::UiDrawList& ui, engine::Texture* target, glm::vec2 from, glm::vec2 to) {
    const glm::vec4 white{1, 1, 1, 1};
    const float* uv = engine::Texture::kRenderTargetUv;
    const engine::UiVertex quad[4] = {{{from.x, from.y}, {uv[0], uv[1]}, white},
                                      {{to.x, from.y}, {uv[2], uv[1]}, white},
                                      {{to.x, to.y}, {uv[2], uv[3]}, white},
                                      {{from.x, to.y}, {uv[0], uv[3]}, white}};
    ui.AddQuad(target, quad);
  }

  // A 16-texel "glyph" whose ink is the middle 8 x 8 texels.
  static engine::Texture SquareGlyph() {
    std::vector<uint8_t> px(16 * 16, 0);
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x) px[static_cast<std::size_t>(y * 16 + x)] = 255;
    return engine::Texture("glyph", 16, 16, std::move(px), true, engine::TextureFormat::Alpha8);
  }

  std::filesystem::path programCache;  // where SetUp's backend keeps its programs (empty: nowhere)
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::World> world;
  engine::Camera* camera = nullptr;
  engine::MaterialPtr sky;
};

TEST_F(GuiRenderTest, GradientBackgroundAndLitMeshLandWhereExpected) {
  auto ballMat = engine::Material::Create("Custom/self-illumni-spec");
  ballMat->SetColor(kBallColor);
  ballMat->SetEnableInstancing(true);
  world->CreateNode("Ball")->AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(1.0f, 48, 24),
                                                                ballMat);

  const engine::PixelImage img = Draw();
  ASSERT_EQ(img.width, window->drawableSize().x);
  ASSERT_EQ(img.height, window->drawableSize().y);
  const int w = img.width, h = img.height;
  // The gradient's own colours at its two ends (the dither moves a channel by at most one).
  EXPECT_TRUE(Near(img.At(w / 2, 0), kTop, 3));
  EXPECT_TRUE(Near(img.At(w / 2, h - 1), kBottom, 3));
  const glm::u8vec4 mid = img.At(w / 2, h / 2 - 2);
  EXPECT_GT(mid.g, mid.r + 60);
  EXPECT_GT(mid.g, mid.b + 60);
  // The lit side faces the sun (upper left on screen), the far side only gets ambient light.
  const int r = static_cast<int>(0.6f * static_cast<float>(w) * 0.25f);
  const glm::u8vec4 litSide = img.At(w / 2 - r, h / 2 - r);
  const glm::u8vec4 shadowSide = img.At(w / 2 + r, h / 2 + r);
  EXPECT_GT(litSide.g, shadowSide.g + 40);
  EXPECT_EQ(renderer->stats().drawCalls, 2);  // the background and the ball

  const auto shot = std::filesystem::temp_directory_path() / "vorlintz_gui_render.png";
  std::filesystem::remove(shot);
  bool written = false;
  renderer->RequestScreenshot(shot.string(), [&](bool ok) { written = ok; });
  Draw();
  EXPECT_TRUE(written);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
  std::cout << "screenshot: " << shot.string() << "\n";
}

// Linked programs go to the cache folder, and a new context links them from there: every
// program of the second set-up comes from the cache and draws the same picture, world and
// interface. A file damaged on disk is refused before the driver sees it; that one program is
// compiled again and its file written anew.
TEST_F(GuiRenderTest, ProgramsComeBackFromTheCacheAndDrawTheSamePicture) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorlintz_program_cache_test";
  std::filesystem::remove_all(folder);
  programCache = folder / "programs";
  const auto files = [&] {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::exists(programCache))
      for (const auto& e : std::filesystem::directory_iterator(programCache)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto gles = [&]() -> engine::GlBackend& {
    return dynamic_cast<engine::GlBackend&>(renderer->backend());
  };
  const auto picture = [&] {
    AddBall(32);
    engine::UiDrawList ui;
    AddWindowQuad(ui, {0.1f, 0.1f, 0.1f, 0.5f});  // a veil
    return DrawUi(ui).image;
  };

  TearDown();
  SetUp();
  const int programs = gles().programCount();
  EXPECT_EQ(gles().programsFromCache(), 0) << "an empty cache";
  const engine::PixelImage compiled = picture();
  const auto written = files();
  ASSERT_FALSE(written.empty());
  EXPECT_LE(written.size(), static_cast<std::size_t>(programs));

  TearDown();
  SetUp();
  EXPECT_EQ(gles().programCount(), programs);
  EXPECT_EQ(gles().programsFromCache(), programs);
  const engine::PixelImage cached = picture();
  EXPECT_EQ(cached.width, compiled.width);
  EXPECT_TRUE(cached.rgba == compiled.rgba) << "the same picture from the cached programs";

  // One byte flipped in the middle of one program's binary.
  {
    std::fstream f(written.front(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(std::filesystem::file_size(written.front()) / 2));
    const char byte = static_cast<char>(f.get());
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(written.front()) / 2));
    f.put(static_cast<char>(byte ^ 0x5a));
  }
  TearDown();
  SetUp();
  EXPECT_LT(gles().programsFromCache(), programs);
  EXPECT_GE(gles().programsFromCache(), programs - 2)
      << "only the damaged program (and any sharing it) compiled";
  EXPECT_TRUE(picture().rgba == compiled.rgba);
  EXPECT_EQ(files(), written) << "no leftovers beside the files";

  TearDown();
  SetUp();
  EXPECT_EQ(gles().programsFromCache(), programs) << "the damaged file was written anew";
  TearDown();
  programCache.clear();
  std::filesystem::remove_all(folder);
  SetUp();
}

// A camera with a background leaves its colour uncleared: the background and the geometry
// must still cover every pixel, so nothing of the frame before shows through.
TEST_F(GuiRenderTest, ABackgroundCoversWhatTheLastFrameLeft) {
  AddBall(24);
  engine::UiDrawList ui;
  const glm::vec4 magenta{1, 0, 1, 1};
  const glm::vec2 size = window->size();
  AddWindowQuad(ui, magenta);
  // Both buffers of the swap chain get the full-screen quad.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Near(DrawUi(ui).At(size.x / 2, size.y / 2), magenta, 1));
  const engine::PixelImage img = Draw();
  int leftovers = 0;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) {
      const glm::u8vec4 px = img.At(x, y);
      if (px.r > 200 && px.b > 200 && px.g < 60) ++leftovers;
    }
  EXPECT_EQ(leftovers, 0) << "pixels of the last frame showed through";
  EXPECT_TRUE(Near(img.At(img.width / 2, 0), kTop, 3));
  EXPECT_TRUE(Near(img.At(img.width / 2, img.height - 1), kBottom, 3));
}

TEST_F(GuiRenderTest, InstancedBatchDrawsEveryInstance) {
  auto mat = UnlitColor({1, 1, 1, 1});
  mat->SetEnableInstancing(true);
  auto box = engine::primitives::Box({0.5f, 0.5f, 0.5f});
  // A row of boxes across the screen: one draw call must paint all of them.
  const float xs[] = {-1.2f, 0.0f, 1.2f};
  for (float x : xs)
    world->CreateNode("box")->AddComponent<engine::MeshRenderer>(box, mat)->node()->SetPosition({x, 0, 0});
  const engine::PixelImage img = Draw();
  EXPECT_EQ(renderer->stats().drawCalls, 2);
  for (float x : xs) {
    const glm::vec3 s = camera->WorldToScreenPoint({x, 0, 0}, window->size());
    const glm::vec2 scale = glm::vec2(window->drawableSize()) / glm::vec2(window->size());
    const glm::u8vec4 px = img.At(static_cast<int>(s.x * scale.x), static_cast<int>(s.y * scale.y));
    EXPECT_TRUE(Near(px, {1, 1, 1, 1}, 2)) << "box at x=" << x;
  }
}

// The unlit, sprite and particle shaders compile to one program; each material still shows
// its own colour through it, whichever drew last, and the unlit glow does not carry over to
// the sprites, which have none. The first frame builds what it draws; the second builds the
// rest, after the compiler was released, and they draw as well.
TEST_F(GuiRenderTest, ShadersWithOneSourceShareAProgramAndKeepTheirMaterials) {
  auto& gl = dynamic_cast<engine::GlBackend&>(renderer->backend());
  auto white = std::make_shared<engine::Texture>("white", 2, 2, std::vector<uint8_t>(16, 255));
  const auto tinted = [&](const char* shader, glm::vec4 color) {
    auto m = engine::Material::Create(shader);
    m->SetColor(color);
    m->SetMainTexture(white);
    return m;
  };
  struct Case {
    const char* shader;
    glm::vec4 color;
    float x;
  };
  const Case cases[] = {{"Sprites/Default", {1, 0, 0, 1}, -1.5f},
                        {"Particles/Alpha", {0, 1, 0, 1}, -0.5f},
                        {"Sprites/Default", {0, 0, 1, 1}, 0.5f},
                        {"Particles/Additive", {1, 1, 0, 1}, 1.5f}};
  auto box = engine::primitives::Box({0.6f, 0.6f, 0.6f});
  // Opaque, so drawn before the sprites, with an emission they must not pick up.
  auto glowing = tinted("Unlit/Color", {0.2f, 0.2f, 0.2f, 1});
  glowing->SetColor("_EmissionColor", {0.6f, 0, 0.6f, 1});
  world->CreateNode("glowing")
      ->AddComponent<engine::MeshRenderer>(box, glowing)
      ->node()
      ->SetPosition({0, 2, 0});
  for (const Case& c : cases)
    world->CreateNode(c.shader)
        ->AddComponent<engine::MeshRenderer>(box, tinted(c.shader, c.color))
        ->node()
        ->SetPosition({c.x, 0.8f, 0});
  const glm::vec2 scale = glm::vec2(window->drawableSize()) / glm::vec2(window->size());
  const auto at = [&](const engine::PixelImage& img, glm::vec3 p) {
    const glm::vec3 s = camera->WorldToScreenPoint(p, window->size());
    return img.At(static_cast<int>(s.x * scale.x), static_cast<int>(s.y * scale.y));
  };
  engine::PixelImage img = Draw();
  EXPECT_TRUE(Near(at(img, {0, 2, 0}), {0.8f, 0.2f, 0.8f, 1}, 3)) << "the unlit colour plus its emission";
  for (const Case& c : cases) {
    const glm::u8vec4 px = at(img, {c.x, 0.8f, 0});
    if (std::string_view(c.shader) == "Particles/Additive") {
      // Added to the sky: red and green saturate, blue is the sky's.
      EXPECT_GE(px.r, 250);
      EXPECT_GE(px.g, 250);
    } else {
      EXPECT_TRUE(Near(px, c.color, 3)) << c.shader << " at x=" << c.x;
    }
  }
  // Every program is built with the backend (and the compiler released before anything is
  // drawn), so what appears later draws without compiling anything.
  const int all = gl.programCount();
  EXPECT_EQ(all, 8) << "lit and unlit, each with an untextured twin, the sky and three for the UI";
  Draw();
  EXPECT_EQ(gl.programCount(), all);
  auto unlit = UnlitColor({1, 0, 1, 1});
  world->CreateNode("late")->AddComponent<engine::MeshRenderer>(box, unlit)->node()->SetPosition({0, -1, 0});
  img = Draw();
  EXPECT_TRUE(Near(at(img, {0, -1, 0}), {1, 0, 1, 1}, 3)) << "built after the compiler was released";
  EXPECT_TRUE(Near(at(img, {-1.5f, 0.8f, 0}), {1, 0, 0, 1}, 3));
  EXPECT_EQ(gl.programCount(), all);

  // Every registered surface shader, with a texture and without, draws through what that
  // frame built: nothing compiles in play.
  const int drawn = renderer->stats().drawCalls;
  int added = 0;
  float x = -1.8f;
  for (std::size_t i = 0; i < engine::Shader::count(); ++i) {
    const engine::Shader& shader = engine::Shader::At(i);
    if (shader.kind() != engine::ShaderKind::Surface) continue;
    for (const bool textured : {false, true}) {
      auto m = engine::Material::Create(shader.name());
      if (textured) m->SetMainTexture(white);
      world->CreateNode(shader.name())
          ->AddComponent<engine::MeshRenderer>(box, m)
          ->node()
          ->SetPosition({x, -2, 0});
      x += 0.3f;
      ++added;
    }
  }
  Draw();
  EXPECT_EQ(renderer->stats().drawCalls, drawn + added);
  EXPECT_EQ(gl.programCount(), all) << "a program was built after set-up";
}

TEST_F(GuiRenderTest, UiQuadsBlendOverTheSceneInsideTheirClip) {
  engine::UiDrawList ui;
  const glm::vec4 red{1, 0, 0, 1};
  const engine::UiVertex quad[4] = {
      {{0, 0}, {0, 0}, red}, {{100, 0}, {1, 0}, red}, {{100, 100}, {1, 1}, red}, {{0, 100}, {0, 1}, red}};
  ui.PushClip({0, 0, 50, 100});  // only the left half of the quad may show
  ui.AddQuad(nullptr, quad);
  ui.PopClip();
  const glm::vec4 halfWhite{1, 1, 1, 0.5f};
  const engine::UiVertex veil[4] = {{{150, 200}, {0, 0}, halfWhite},
                                    {{250, 200}, {1, 0}, halfWhite},
                                    {{250, 300}, {1, 1}, halfWhite},
                                    {{150, 300}, {0, 1}, halfWhite}};
  ui.AddQuad(nullptr, veil);
  const UiShot shot = DrawUi(ui);
  EXPECT_TRUE(Near(shot.At(25, 50), red, 1));
  EXPECT_FALSE(Near(shot.At(75, 50), red, 40)) << "drawn outside its clip";
  // Half-transparent white over the gradient lands halfway between the two.
  const glm::u8vec4 under = shot.At(200, 150);
  const glm::u8vec4 veiled = shot.At(200, 250);
  EXPECT_GT(veiled.b, (under.b + 255) / 2 - 20);
  EXPECT_LT(veiled.b, 255);
}

// An outlined glyph is one quad grown by the rim: the text program paints the rim's colour
// around the fill, and nothing beyond the rim's reach, from the font's texture or the page.
TEST_F(GuiRenderTest, AnOutlinedGlyphShowsItsRimAroundItsFill) {
  engine::Texture glyph = SquareGlyph();
  const glm::vec4 white{1, 1, 1, 1}, red{1, 0, 0, 1};
  // The glyph's quad is 60..160 (100 pixels to the texture), ink 85..135; the rim reaches 10
  // pixels, a tenth of the texture.
  const glm::vec4 rect{0, 0, 1, 1};
  const glm::vec3 reach{0.1f, 0.1f, 1.0f};
  const engine::UiVertex quad[4] = {{{50, 50}, {-0.1f, -0.1f}, white, red, rect, reach},
                                    {{170, 50}, {1.1f, -0.1f}, white, red, rect, reach},
                                    {{170, 170}, {1.1f, 1.1f}, white, red, rect, reach},
                                    {{50, 170}, {-0.1f, 1.1f}, white, red, rect, reach}};
  for (const bool atlas : {false, true}) {
    SCOPED_TRACE(atlas ? "from the glyph page" : "from its own texture");
    engine::UiDrawList ui;
    ui.SetAtlasEnabled(atlas);
    ui.Clear();
    ui.AddOutlinedQuad(&glyph, quad);
    ASSERT_EQ(ui.commands().size(), 1u);
    const UiShot shot = DrawUi(ui);
    EXPECT_TRUE(Near(shot.At(110, 110), white, 2)) << "fill";
    for (const glm::vec2 p :
         {glm::vec2(140, 110), glm::vec2(80, 110), glm::vec2(110, 140), glm::vec2(139, 139)})
      EXPECT_TRUE(Near(shot.At(p.x, p.y), red, 2)) << "rim at " << p.x << ", " << p.y;
    EXPECT_FALSE(Near(shot.At(152, 110), red, 60)) << "rim past its reach";
    EXPECT_FALSE(Near(shot.At(110, 152), red, 60)) << "rim past its reach";
  }
}

// Kerned glyphs: the second glyph's rim reaches over the first's face. Drawn as text draws
// them (both rims, then both faces) the first face stays whole under its neighbour's rim.
TEST_F(GuiRenderTest, ANeighboursRimStaysUnderAGlyphsFace) {
  engine::Texture glyph = SquareGlyph();
  const glm::vec4 white{1, 1, 1, 1}, red{1, 0, 0, 1}, noFace{1, 1, 1, 0}, noRim{1, 0, 0, 0};
  const glm::vec4 rect{0, 0, 1, 1};
  const glm::vec3 reach{0.1f, 0.1f, 1.0f};
  // Glyph quads 60..160 and, kerned, 110..210 (ink 85..135 and 135..185); rims reach 10 px.
  const auto rimOf = [&](float x) {
    return std::array<engine::UiVertex, 4>{{{{x - 10, 50}, {-0.1f, -0.1f}, noFace, red, rect, reach},
                                            {{x + 110, 50}, {1.1f, -0.1f}, noFace, red, rect, reach},
                                            {{x + 110, 170}, {1.1f, 1.1f}, noFace, red, rect, reach},
                                            {{x - 10, 170}, {-0.1f, 1.1f}, noFace, red, rect, reach}}};
  };
  const auto faceOf = [&](float x) {
    const glm::vec3 none{0.0f};
    return std::array<engine::UiVertex, 4>{{{{x, 60}, {0, 0}, white, noRim, rect, none},
                                            {{x + 100, 60}, {1, 0}, white, noRim, rect, none},
                                            {{x + 100, 160}, {1, 1}, white, noRim, rect, none},
                                            {{x, 160}, {0, 1}, white, noRim, rect, none}}};
  };
  engine::UiDrawList ui;
  ui.Clear();
  for (const auto& q : {rimOf(60), rimOf(110), faceOf(60), faceOf(110)}) {
    const engine::UiVertex corners[4] = {q[0], q[1], q[2], q[3]};
    ui.AddOutlinedQuad(&glyph, corners);
  }
  ASSERT_EQ(ui.commands().size(), 1u);
  const UiShot shot = DrawUi(ui);
  // x 128 is the first face's ink and inside the second rim's reach (125..).
  EXPECT_TRUE(Near(shot.At(128, 110), white, 2)) << "the first face under the second glyph's rim";
  EXPECT_TRUE(Near(shot.At(160, 110), white, 2)) << "the second face";
  EXPECT_TRUE(Near(shot.At(80, 110), red, 2)) << "the first rim, left of its face";
  EXPECT_TRUE(Near(shot.At(190, 110), red, 2)) << "the second rim, right of its face";
}

// A font's atlas leaves the CPU once uploaded; a new GL context (as after a context loss)
// uploads it again from pixels made anew, and the glyph looks the same.
TEST_F(GuiRenderTest, AReleasedGlyphAtlasUploadsAgainIntoANewContext) {
  engine::FontOptions o;
  o.bakeSize = 48.0f;
  o.codepoints = {'W'};
  const auto font = engine::Font::Load(engine::AssetPath("fonts/Comfortaa-Bold.ttf"), o);
  ASSERT_TRUE(font->valid());
  const engine::Font::Glyph* w = font->Find('W');
  ASSERT_NE(w, nullptr);
  engine::Texture* atlas = font->texture().get();
  const glm::vec4 white{1, 1, 1, 1};
  const engine::UiVertex quad[4] = {{{20, 20}, {w->uvMin.x, w->uvMin.y}, white},
                                    {{220, 20}, {w->uvMax.x, w->uvMin.y}, white},
                                    {{220, 220}, {w->uvMax.x, w->uvMax.y}, white},
                                    {{20, 220}, {w->uvMin.x, w->uvMax.y}, white}};
  // Bright pixels inside the quad: the glyph's ink over the darker gradient.
  const auto ink = [&] {
    engine::UiDrawList ui;
    ui.SetAtlasEnabled(false);  // the atlas texture itself goes to the GPU
    ui.AddQuad(atlas, quad);
    renderer->SetUiDrawList(&ui);
    const engine::PixelImage img = Draw();
    renderer->SetUiDrawList(nullptr);
    const glm::vec2 scale = glm::vec2(window->drawableSize()) / glm::vec2(window->size());
    int bright = 0;
    for (int y = static_cast<int>(20 * scale.y); y < static_cast<int>(220 * scale.y); ++y)
      for (int x = static_cast<int>(20 * scale.x); x < static_cast<int>(220 * scale.x); ++x)
        bright += img.At(x, y).b > 240 ? 1 : 0;
    return bright;
  };
  const int first = ink();
  EXPECT_GT(first, 500) << "the W shows";
  EXPECT_FALSE(atlas->pixelsOnCpu()) << "released once uploaded";

  TearDown();
  SetUp();
  const int again = ink();
  EXPECT_EQ(again, first) << "the new context got the same glyph";
  EXPECT_FALSE(atlas->pixelsOnCpu());
}

// The atlas pages live on the GPU alone. Read back, the sprite page holds each image where its
// quad's corners point, framed by copies of its edge texels, and the white block; the glyph
// page holds the glyph; drawn magnified from the pages, the picture is the one drawn from the
// textures themselves, rims included. When the page's GPU object goes, or the whole context,
// the pages are laid out anew and all of it holds again.
TEST_F(GuiRenderTest, AtlasPagesHoldEachImageFramedByItsEdgesAndComeBackWhenTheGpuCopyGoes) {
  std::vector<uint8_t> px(6 * 5 * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37 + 11);
  engine::Texture image("image", 6, 5, px);
  engine::Texture glyph = SquareGlyph();
  const glm::vec4 white{1, 1, 1, 1};
  const auto quad = [&](engine::UiDrawList& ui, engine::Texture* t, glm::vec2 from, glm::vec2 to) {
    const engine::UiVertex q[4] = {{from, {0, 0}, white},
                                   {{to.x, from.y}, {1, 0}, white},
                                   {to, {1, 1}, white},
                                   {{from.x, to.y}, {0, 1}, white}};
    ui.AddQuad(t, q);
  };
  // Twenty pixels to a texel: the image's outer pixels sample half a texel past its edge.
  const auto build = [&](engine::UiDrawList& ui) {
    ui.Clear();
    quad(ui, &image, {20, 20}, {140, 120});
    quad(ui, &glyph, {20, 200}, {100, 280});
    quad(ui, nullptr, {180, 200}, {220, 240});
  };
  engine::UiDrawList own;
  own.SetAtlasEnabled(false);
  build(own);
  const engine::PixelImage expected = DrawUi(own).image;

  engine::UiDrawList ui;
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    build(ui);
    ASSERT_EQ(ui.commands().size(), 1u);
    const engine::PixelImage drawn = DrawUi(ui).image;
    ASSERT_EQ(drawn.rgba.size(), expected.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < drawn.rgba.size(); ++i)
      worst = std::max(worst, std::abs(static_cast<int>(drawn.rgba[i]) - static_cast<int>(expected.rgba[i])));
    EXPECT_LE(worst, 2) << "drawn from the pages as from the textures";

    auto& gl = dynamic_cast<engine::GlBackend&>(renderer->backend());
    const engine::Texture& sprites = ui.atlas().spritePage();
    std::vector<uint8_t> page;
    ASSERT_TRUE(gl.ReadTexture(sprites, page));
    const auto texel = [&](glm::ivec2 at) {
      return page.data() + static_cast<std::size_t>((at.y * sprites.width() + at.x) * 4);
    };
    const glm::vec2 spriteSize(sprites.width(), sprites.height());
    const glm::ivec2 origin(glm::round(ui.vertices()[0].uv * spriteSize));
    int wrong = 0;
    for (int y = -1; y <= 5; ++y)
      for (int x = -1; x <= 6; ++x) {
        const uint8_t* want = px.data() + (std::clamp(y, 0, 4) * 6 + std::clamp(x, 0, 5)) * 4;
        wrong += std::memcmp(texel(origin + glm::ivec2(x, y)), want, 4) != 0 ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0) << "texels of the image and its border that differ from the image's edge";
    const uint8_t* solid = texel(glm::ivec2(ui.vertices()[8].uv * spriteSize));
    EXPECT_EQ(glm::u8vec4(solid[0], solid[1], solid[2], solid[3]), glm::u8vec4(255));

    const engine::Texture& glyphs = ui.atlas().glyphPage();
    std::vector<uint8_t> coverage;
    ASSERT_TRUE(gl.ReadTexture(glyphs, coverage));
    const glm::vec2 glyphUv = ui.vertices()[4].uv - glm::vec2(engine::UiAtlas::kGlyphPageU, 0.0f);
    const glm::ivec2 at(glm::round(glyphUv * glm::vec2(glyphs.width(), glyphs.height())));
    wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        wrong += coverage[static_cast<std::size_t>((at.y + y) * glyphs.width() + at.x + x)] !=
                         glyph.pixels()[static_cast<std::size_t>(y * 16 + x)]
                     ? 1
                     : 0;
    EXPECT_EQ(wrong, 0) << "glyph texels";
  };
  check("first drawn");
  const int layouts = ui.atlas().layouts();
  ui.atlas().spritePage().ReleaseGpu();
  check("after the page's GPU object went");
  EXPECT_EQ(ui.atlas().layouts(), layouts + 1);
  TearDown();
  SetUp();
  check("in a new context");
  EXPECT_EQ(ui.atlas().layouts(), layouts + 2);
}

TEST_F(GuiRenderTest, CameraDrawsIntoARenderTargetThatTheUiShowsUpright) {
  // Far from the window camera's view: a green box low in the target camera's picture and a
  // red one high in it, so a picture shown upside down would swap them.
  auto green = UnlitColor({0, 1, 0, 1});
  auto red = UnlitColor({1, 0, 0, 1});
  auto box = engine::primitives::Box({0.8f, 0.8f, 0.8f});
  const glm::vec3 stage{0, 500, 0};
  world->CreateNode("low")
      ->AddComponent<engine::MeshRenderer>(box, green)
      ->node()
      ->SetPosition(stage + glm::vec3(0, -0.7f, 0));
  world->CreateNode("high")->AddComponent<engine::MeshRenderer>(box, red)->node()->SetPosition(
      stage + glm::vec3(0, 0.7f, 0));
  engine::Camera* filming = AddFilmingCamera(stage);
  filming->targetTexture = engine::Texture::RenderTarget("film", 64, 64);
  EXPECT_EQ(engine::Camera::main(), camera) << "a camera with a target is never the main one";

  engine::UiDrawList ui;
  AddTargetQuad(ui, filming->targetTexture.get(), {20, 20}, {120, 120});
  const UiShot shot = DrawUi(ui);
  EXPECT_TRUE(Near(shot.At(70, 50), {1, 0, 0, 1}, 2)) << "the high box shows at the top";
  EXPECT_TRUE(Near(shot.At(70, 90), {0, 1, 0, 1}, 2)) << "the low box shows at the bottom";
  EXPECT_TRUE(Near(shot.At(25, 25), {0, 0, 1, 1}, 2)) << "the target's clear colour fills the rest";
  const glm::u8vec4 outside = shot.At(200, 300);
  EXPECT_FALSE(Near(outside, {0, 0, 1, 1}, 40)) << "the target pass never reaches the window";

  // Switched off, the camera gives its target's storage back; switched on, it films anew
  // before the interface shows the target.
  ui.Clear();
  filming->SetEnabled(false);
  DrawUi(ui);
  EXPECT_EQ(filming->targetTexture->gpuHandle, 0u);
  AddTargetQuad(ui, filming->targetTexture.get(), {20, 20}, {120, 120});
  filming->SetEnabled(true);
  const UiShot again = DrawUi(ui);
  EXPECT_NE(filming->targetTexture->gpuHandle, 0u);
  for (const auto& [x, y] : {std::pair{70.0f, 50.0f}, std::pair{70.0f, 90.0f}, std::pair{25.0f, 25.0f}})
    EXPECT_EQ(again.At(x, y), shot.At(x, y)) << "at " << x << ", " << y;
}

// A loading screen's opaque layer: the window's cameras under it are left out and the frame
// is cleared to its colour, and the picture must be the very one drawing them all would give,
// render targets shown above the layer and what blends over it included.
TEST_F(GuiRenderTest, AnOpaqueLayerOverTheWindowGivesThePictureOfDrawingEverything) {
  auto ballMat = engine::Material::Create("Custom/self-illumni-spec");
  ballMat->SetColor(kBallColor);
  world->CreateNode("Ball")->AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(1.0f, 48, 24),
                                                                ballMat);
  const glm::vec3 stage{0, 500, 0};
  world->CreateNode("Boxed")
      ->AddComponent<engine::MeshRenderer>(engine::primitives::Box(), UnlitColor({1, 0, 0, 1}))
      ->node()
      ->SetPosition(stage);
  engine::Camera* filming = AddFilmingCamera(stage);
  filming->targetTexture = engine::Texture::RenderTarget("film", 64, 64);
  const glm::vec2 size = window->size();
  const auto solid = [](engine::UiDrawList& ui, glm::vec2 from, glm::vec2 to, glm::vec4 c) {
    const engine::UiVertex q[4] = {{{from.x, from.y}, {0, 0}, c},
                                   {{to.x, from.y}, {1, 0}, c},
                                   {{to.x, to.y}, {1, 1}, c},
                                   {{from.x, to.y}, {0, 1}, c}};
    ui.AddQuad(nullptr, q);
  };
  // Colours whose channels fall on and between 8-bit steps, where a clear and a blend could
  // round apart.
  const glm::vec4 colors[] = {{0.2f, 0.22f, 0.46f, 1.0f},
                              {0.5f, 0.5f, 0.5f, 1.0f},
                              {1.5f / 255.0f, 127.5f / 255.0f, 254.5f / 255.0f, 1.0f},
                              {0.0f, 1.0f, 0.123456f, 1.0f}};
  for (const glm::vec4& color : colors) {
    SCOPED_TRACE(testing::Message() << color.r << ", " << color.g << ", " << color.b);
    engine::UiDrawList ui;
    ui.Clear();
    solid(ui, {0, 0}, size, {1, 1, 1, 0.4f});
    solid(ui, {-20, -40}, size + glm::vec2(20, 40), color);
    AddTargetQuad(ui, filming->targetTexture.get(), {20, 20}, {120, 120});
    solid(ui, {0, size.y * 0.5f}, size, {0.9f, 0.3f, 0.1f, 0.5f});
    renderer->settings.skipCoveredCameras = false;
    const UiShot everything = DrawUi(ui);
    const int allDraws = renderer->stats().drawCalls;
    renderer->settings.skipCoveredCameras = true;
    const UiShot covered = DrawUi(ui);
    EXPECT_LT(renderer->stats().drawCalls, allDraws);
    EXPECT_TRUE(Near(covered.At(10, 10), color, 1));
    EXPECT_TRUE(Near(covered.At(70, 70), {1, 0, 0, 1}, 2)) << "the target is filmed under the layer";
    ASSERT_EQ(covered.image.rgba.size(), everything.image.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < covered.image.rgba.size(); ++i)
      differing += covered.image.rgba[i] != everything.image.rgba[i];
    EXPECT_EQ(differing, 0u) << "channels that differ from drawing everything";
  }
}

// A veil over the whole window is not drawn: each shader under it gives the blended colour
// itself. Under it here: the sky, a lit ball whose highlight is past white, a pane blended
// over the ball, an image, and a second veil. The picture is the blended one but for
// rounding, with a draw call fewer for
// each veil folded. A large solid quad under a veil keeps it drawn, and so does added light
// that saturates (the glow over the sky's orange), which the framebuffer clamps before the
// veil is blended over it.
TEST_F(GuiRenderTest, AFoldedVeilGivesThePictureOfBlendingIt) {
  auto ballMat = engine::Material::Create("Custom/self-illumni-spec");
  ballMat->SetColor(kBallColor);
  ballMat->SetColor("_SpecColor", {1, 1, 1, 1});
  world->CreateNode("Ball")->AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(1.0f, 48, 24),
                                                                ballMat);
  auto glowMat = engine::Material::Create("Particles/Additive");
  glowMat->SetColor({0.6f, 0.3f, 0.1f, 0.8f});
  engine::MeshRenderer* glow = world->CreateNode("Glow")->AddComponent<engine::MeshRenderer>(
      engine::primitives::Box({0.8f, 0.8f, 0.2f}), glowMat);
  glow->node()->SetPosition({0.6f, -0.6f, -1.5f});
  auto paneMat = engine::Material::Create("Particles/Alpha");
  paneMat->SetColor({0.9f, 0.2f, 0.6f, 0.5f});
  world->CreateNode("Pane")
      ->AddComponent<engine::MeshRenderer>(engine::primitives::Box({0.8f, 0.8f, 0.2f}), paneMat)
      ->node()
      ->SetPosition({-0.5f, 0.5f, -1.5f});
  engine::Texture image("image", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
  const glm::vec2 size = window->size();
  const auto rect = [&](engine::UiDrawList& ui, engine::Texture* t, glm::vec2 from, glm::vec2 to,
                        glm::vec4 c) {
    const engine::UiVertex q[4] = {{{from.x, from.y}, {0, 0}, c},
                                   {{to.x, from.y}, {1, 0}, c},
                                   {{to.x, to.y}, {1, 1}, c},
                                   {{from.x, to.y}, {0, 1}, c}};
    ui.AddQuad(t, q);
  };
  const glm::vec4 dim{0.04f, 0.05f, 0.12f, 0.38f};
  const glm::vec4 light{0.9f, 0.8f, 0.7f, 0.3f};
  const glm::vec4 overhang{-10, -40, 10, 40};  // veils reach past the window, as the game's do
  struct Case {
    const char* what;
    std::function<void(engine::UiDrawList&)> build;
    std::size_t folded;
    bool glowing = false;
  };
  const Case cases[] = {
      {"one veil between two images",
       [&](engine::UiDrawList& ui) {
         rect(ui, &image, {10, 10}, {100, 100}, {1, 1, 1, 1});
         rect(ui, nullptr, glm::vec2(overhang), size + glm::vec2(overhang.z, overhang.w), dim);
         rect(ui, &image, {60, 300}, {200, 400}, {1, 1, 1, 1});
       },
       1},
      {"two veils, an image between them",
       [&](engine::UiDrawList& ui) {
         rect(ui, &image, {10, 10}, {100, 100}, {1, 1, 1, 1});
         rect(ui, nullptr, {0, 0}, size, dim);
         rect(ui, &image, {60, 300}, {200, 400}, {1, 1, 1, 0.7f});
         rect(ui, nullptr, {0, 0}, size, light);
       },
       2},
      {"a large solid quad under the veil",
       [&](engine::UiDrawList& ui) {
         rect(ui, nullptr, {0, 100}, {size.x, 400}, {0.9f, 0.3f, 0.1f, 0.8f});
         rect(ui, &image, {10, 10}, {100, 100}, {1, 1, 1, 1});
         rect(ui, nullptr, {0, 0}, size, dim);
       },
       0},
      {"added light under the veil",
       [&](engine::UiDrawList& ui) {
         rect(ui, &image, {10, 10}, {100, 100}, {1, 1, 1, 1});
         rect(ui, nullptr, {0, 0}, size, dim);
       },
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glow->SetEnabled(c.glowing);
    engine::UiDrawList ui;
    ui.Clear();
    c.build(ui);
    renderer->settings.foldVeils = false;
    const UiShot blended = DrawUi(ui);
    const int blendedDraws = renderer->stats().drawCalls;
    renderer->settings.foldVeils = true;
    const UiShot folded = DrawUi(ui);
    EXPECT_EQ(renderer->lastFrame().foldedVeils.size(), c.folded);
    EXPECT_EQ(renderer->stats().drawCalls, blendedDraws - static_cast<int>(c.folded));
    ASSERT_EQ(folded.image.rgba.size(), blended.image.rgba.size());
    int largest = 0;
    for (std::size_t i = 0; i < folded.image.rgba.size(); ++i)
      largest = std::max(largest, std::abs(folded.image.rgba[i] - blended.image.rgba[i]));
    // The blend rounds what lies under it to 8 bits first, and a driver's 8-bit blend may
    // round once more.
    EXPECT_LE(largest, c.folded ? 2 : 0) << "the largest channel difference from blending the veils";
  }
}

// Two boxes through one another: where each shows depends on the target's depth buffer alone,
// whichever draws first. The middle is the turned box's edge, the sides the square box's face.
TEST_F(GuiRenderTest, ARenderTargetsDepthSortsBoxesThroughOneAnotherAt16And24Bits) {
  auto red = UnlitColor({1, 0, 0, 1});
  auto green = UnlitColor({0, 1, 0, 1});
  auto box = engine::primitives::Box({0.8f, 0.8f, 0.8f});
  const glm::vec3 stage{0, 500, 0};
  world->CreateNode("square")->AddComponent<engine::MeshRenderer>(box, red)->node()->SetPosition(stage);
  engine::Node* turned = world->CreateNode("turned");
  turned->AddComponent<engine::MeshRenderer>(box, green);
  turned->SetPosition(stage);
  turned->SetEulerAngles({0, 45, 0});
  engine::Camera* filming = AddFilmingCamera(stage);
  for (const int bits : {24, 16}) {
    filming->targetTexture = engine::Texture::RenderTarget("film", 64, 64, bits);
    EXPECT_EQ(filming->targetTexture->targetDepthBits(), bits);
    engine::UiDrawList ui;
    AddTargetQuad(ui, filming->targetTexture.get(), {0, 0}, {128, 128});
    const UiShot shot = DrawUi(ui);
    EXPECT_TRUE(Near(shot.At(64, 64), {0, 1, 0, 1}, 2)) << bits << " bits: the turned box's edge in front";
    for (const float x : {56.0f, 72.0f})
      EXPECT_TRUE(Near(shot.At(x, 64), {1, 0, 0, 1}, 2)) << bits << " bits: the square face at x=" << x;
  }
}

class WindowEventsTest : public GuiRenderTest {
 protected:
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Outlives the world, whose teardown still reports to the recorder.
  std::vector<std::string> log;
  // What the window queued, as the world's next frame would see it.
  bool Pump() {
    const bool quit = window->PumpEvents();
    engine::Input::BeginFrame();
    return quit;
  }
};

TEST_F(WindowEventsTest, MouseIsTheFirstTouchAndMovesOnlyWhileHeld) {
  Pump();
  Push(Mouse(SDL_MOUSEMOTION, 5, 5));  // hover: no touch
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 40, 60));
  EXPECT_FALSE(Pump());
  EXPECT_TRUE(engine::Input::PointerDown());
  EXPECT_EQ(engine::Input::PointerPosition(), glm::vec2(40, 60));
  Push(Mouse(SDL_MOUSEMOTION, 50, 70));
  Pump();
  EXPECT_TRUE(engine::Input::PointerHeld());
  EXPECT_EQ(engine::Input::PointerPosition(), glm::vec2(50, 70));
  Push(Mouse(SDL_MOUSEBUTTONUP, 50, 70));
  Pump();
  EXPECT_TRUE(engine::Input::PointerUp());
}

TEST_F(WindowEventsTest, FingersBecomeSmallIdsInWindowPixels) {
  Pump();
  Push(Finger(SDL_FINGERDOWN, 123456789, 0.5f, 0.25f));
  Push(Finger(SDL_FINGERDOWN, 987654321, 0.1f, 0.9f));
  Pump();
  ASSERT_EQ(engine::Input::touchCount(), 2);
  const glm::vec2 size{window->size()};
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(0.5f, 0.25f) * size);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
  Push(Finger(SDL_FINGERUP, 123456789, 0.5f, 0.25f));
  Pump();
  Pump();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
  // The freed id is handed to the next finger down.
  Push(Finger(SDL_FINGERDOWN, 555, 0.3f, 0.3f));
  Pump();
  ASSERT_EQ(engine::Input::touchCount(), 2);
  EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 0);
}

TEST_F(WindowEventsTest, EscapeAndAndroidBackAreBackAndQuitIsReported) {
  Pump();
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Push(e);
    Pump();
    EXPECT_TRUE(engine::Input::BackPressed()) << key;
    Pump();
    EXPECT_FALSE(engine::Input::BackPressed());
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_TRUE(Pump());
}

TEST_F(WindowEventsTest, BackgroundAndForegroundReachBehavioursOnceEach) {
  world->CreateNode("listener")->AddComponent<testing_support::Recorder>(&log, "r");
  Pump();  // the window's own start-up events (focus) are not part of this test
  window->SetLifecycleTarget(world.get());
  log.clear();
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  Push(e);
  // Pushed on the main thread, the watch has delivered it already, before any pump.
  EXPECT_EQ(log, std::vector<std::string>{"r.Pause(true)"});
  EXPECT_TRUE(window->paused());
  Pump();
  EXPECT_EQ(log.size(), 1u);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  Push(e);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"r.Pause(true)", "r.Pause(false)"}));
  window->SetLifecycleTarget(nullptr);
}

// Hides the display variables for one test and puts them back afterwards.
class NoDisplay {
 public:
  NoDisplay() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
      unsetenv(kNames[i]);
    }
  }
  ~NoDisplay() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
  }

 private:
  static constexpr std::array<const char*, 3> kNames = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::array<std::optional<std::string>, 3> saved_;
};

TEST(WindowTest, WithoutADisplayCreateFailsWithOneMessageSuggestingHeadless) {
  std::vector<std::string> errors;
  engine::log::SetSink([&](engine::log::Level level, std::string_view m) {
    if (level >= engine::log::Level::Error) errors.emplace_back(m);
  });
  std::unique_ptr<engine::Window> w;
  {
    NoDisplay hidden;
    w = engine::Window::Create();
  }
  engine::log::SetSink({});
  EXPECT_FALSE(w);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("No display"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("--headless"), std::string::npos) << errors[0];
}

}  // namespace
