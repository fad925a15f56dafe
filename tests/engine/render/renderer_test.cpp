/*
 * Runs frames on the headless scene and checks what the renderer recorded for them. The usual test
 * adds renderers, sprites or an interface list, calls Step, and reads stats() and lastFrame(),
 * which then describe that latest frame. The fixture's camera stands at z = -10 looking along +z,
 * so in the ordering tests a greater z means farther away. Several tests give instances different
 * tint alphas, which serve as labels to recognise them by after sorting.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace {

using engine::DrawCommand;
using render_test::RenderScene;

// Each call makes a new material, and batches go by the material object. Renderers meant to share
// a draw call must therefore be given the same pointer, not two materials of equal colour.
engine::MaterialPtr InstancedMaterial(glm::vec4 color) {
  auto m = engine::Material::Create("Custom/self-illumni-spec");
  m->SetColor(color);
  m->SetEnableInstancing(true);
  return m;
}

class RendererTest : public RenderScene {};

TEST_F(RendererTest, RenderersSharingMeshAndInstancingMaterialAreOneDrawCall) {
  auto mesh = engine::primitives::Box();
  auto mat = InstancedMaterial({1, 0, 0, 1});
  constexpr int kCount = 40;
  // The x positions run from -2.0 to 1.5, five boxes to each spot, so all 40 are in view and
  // culling does not disturb the counts.
  for (int i = 0; i < kCount; ++i)
    AddRenderer("seg", mesh, mat, {static_cast<float>(i % 8) * 0.5f - 2.0f, 0, 0});
  Step();
  EXPECT_EQ(stats().drawCalls, 1);
  EXPECT_EQ(stats().instances, kCount);
  // Triangles are counted once per instance, not once per call: a box of 12 triangles drawn 40
  // times gives 480.
  EXPECT_EQ(stats().triangles, static_cast<int>(mesh->triangleCount()) * kCount);
  ASSERT_EQ(renderer.lastFrame().commands.size(), 1u);
  EXPECT_EQ(renderer.lastFrame().commands[0].count, static_cast<uint32_t>(kCount));
}

TEST_F(RendererTest, TwoMaterialsMakeTwoBatchesWhateverTheCreationOrder) {
  auto mesh = engine::primitives::Box();
  auto red = InstancedMaterial({1, 0, 0, 1});
  auto blue = InstancedMaterial({0, 0, 1, 1});
  // Interleaved on purpose: batching must sort, not merely join neighbours.
  for (int i = 0; i < 20; ++i)
    AddRenderer("seg", mesh, i % 2 ? red : blue, {static_cast<float>(i % 5) - 2.0f, 0, 0});
  Step();
  // The material changes with every renderer, so joining neighbours alone would give 20 calls.
  EXPECT_EQ(stats().drawCalls, 2);
  EXPECT_EQ(stats().instances, 20);
}

TEST_F(RendererTest, DifferentMeshesWithOneMaterialAreSeparateBatches) {
  auto mat = InstancedMaterial({1, 1, 1, 1});
  auto box = engine::primitives::Box();
  auto ball = engine::primitives::Sphere();
  for (int i = 0; i < 6; ++i) AddRenderer("r", i < 3 ? box : ball, mat);
  Step();
  EXPECT_EQ(stats().drawCalls, 2);
}

TEST_F(RendererTest, SameMeshAndMaterialMergeWhateverTheInstancingFlag) {
  auto mesh = engine::primitives::Box();
  auto mat = engine::Material::Create("Custom/self-illumni-spec");
  // Guards the premise: if new materials came with the flag set, the merge below would say nothing
  // about renderers without it.
  ASSERT_FALSE(mat->enableInstancing());
  for (int i = 0; i < 5; ++i) AddRenderer("r", mesh, mat);
  Step();
  EXPECT_EQ(stats().drawCalls, 1);
  EXPECT_EQ(stats().instances, 5);
}

TEST_F(RendererTest, RenderersDrawnAsOneMeshShareItsCallAndKeepTheirOwnBounds) {
  // A box off the origin and a stand-in: the same box at the origin, moved into place.
  auto offset = engine::primitives::Box();
  auto centred = engine::primitives::Box();
  auto mat = InstancedMaterial({1, 1, 1, 1});
  auto* a = AddRenderer("a", centred, mat);
  auto* b = AddRenderer("b", offset, mat, {0, 0, 0});
  const glm::mat4 fromCentred = glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0, 0));
  b->SetDrawnAs(centred, fromCentred);
  Step();
  ASSERT_EQ(renderer.lastFrame().commands.size(), 1u);
  EXPECT_EQ(renderer.lastFrame().commands[0].mesh, centred.get());
  EXPECT_EQ(renderer.lastFrame().commands[0].count, 2u);
  bool moved = false;
  // The fourth column of a glm matrix is the translation. Comparing exactly is fine, as 1.5 has an
  // exact float value and the node stands at the origin.
  for (const auto& inst : renderer.lastFrame().instances) moved = moved || inst.model[3].x == 1.5f;
  EXPECT_TRUE(moved) << "the stand-in is drawn under its transform";
  EXPECT_EQ(b->bounds().center(), a->bounds().center()) << "bounds stay the renderer's own mesh's";
  b->SetMesh(offset);
  Step();
  EXPECT_EQ(renderer.lastFrame().commands.size(), 2u) << "a new mesh drops the stand-in";
}

TEST_F(RendererTest, DisabledOrInactiveRenderersAreNotDrawn) {
  auto mesh = engine::primitives::Box();
  auto mat = InstancedMaterial({1, 1, 1, 1});
  auto* a = AddRenderer("a", mesh, mat);
  auto* b = AddRenderer("b", mesh, mat);
  AddRenderer("c", mesh, mat);
  Step();
  EXPECT_EQ(stats().instances, 3);

  // Two ways of hiding are tried together: switching off the component, and deactivating the node
  // that holds it.
  a->SetEnabled(false);
  b->node()->SetActive(false);
  Step();
  EXPECT_EQ(stats().instances, 1);

  a->SetEnabled(true);
  Step();
  // Enabling a brings back one instance; b stays hidden because its node is still inactive.
  EXPECT_EQ(stats().instances, 2);

  // The renderer is enabled and was drawn in the last frame, so destroying its node has to take it
  // off the renderer's list before the next one. That leaves c alone.
  world.DestroyImmediate(a->node());
  Step();
  EXPECT_EQ(stats().instances, 1);
}

TEST_F(RendererTest, RenderersOutsideTheViewAreCulled) {
  auto mesh = engine::primitives::Box();
  auto mat = InstancedMaterial({1, 1, 1, 1});
  AddRenderer("visible", mesh, mat, {0, 0, 0});
  // Each of the three hidden boxes fails on a different side of the view: this one is 20 units
  // behind the camera, the next lies below the lower edge, the last is past the far plane.
  AddRenderer("behind", mesh, mat, {0, 0, -30});
  AddRenderer("far below", mesh, mat, {0, -200, 0});
  AddRenderer("beyond far clip", mesh, mat, {0, 0, 5000});
  Step();
  EXPECT_EQ(stats().instances, 1);
  EXPECT_EQ(stats().visibleRenderers, 1);
}

TEST_F(RendererTest, NoCameraDrawsNoScene) {
  AddRenderer("r", engine::primitives::Box(), InstancedMaterial({1, 1, 1, 1}));
  camera->SetEnabled(false);
  Step();
  EXPECT_EQ(stats().drawCalls, 0);
  EXPECT_EQ(stats().cameras, 0);
}

TEST_F(RendererTest, GradientBackgroundIsOneDrawCall) {
  auto sky = engine::Material::Create("Skybox/Gradient");
  // The scene has no renderers, so the single draw call counted below is the background itself.
  camera->backgroundMaterial = sky;
  Step();
  EXPECT_EQ(stats().drawCalls, 1);
  ASSERT_EQ(renderer.lastFrame().passes.size(), 1u);
  EXPECT_EQ(renderer.lastFrame().passes[0].background, sky.get());
}

TEST_F(RendererTest, TransparentRenderersDrawAfterOpaqueFarthestFirst) {
  auto mesh = engine::primitives::Box();
  auto opaque = InstancedMaterial({1, 1, 1, 1});
  auto fadeNear = engine::Material::Create("Unlit/Color");
  fadeNear->SetTransparent(true);
  // The two faded boxes get a material each, since sharing one would merge them into a single
  // command and hide their order.
  auto fadeFar = engine::Material::Create("Unlit/Color");
  fadeFar->SetTransparent(true);
  AddRenderer("near", mesh, fadeNear, {0, 0, 0});
  // The solid box stands between the faded ones, so sorting by distance alone would put it second.
  // It has to come first because what is opaque is drawn before anything blended over it.
  AddRenderer("solid", mesh, opaque, {0, 0, 5});
  AddRenderer("far", mesh, fadeFar, {0, 0, 10});
  Step();
  const auto& cmds = renderer.lastFrame().commands;
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].material, opaque.get());
  EXPECT_EQ(cmds[1].material, fadeFar.get());
  EXPECT_EQ(cmds[2].material, fadeNear.get());
}

TEST_F(RendererTest, OpaqueBatchesAndTheirInstancesDrawNearestFirst) {
  auto mesh = engine::primitives::Box();
  auto back = InstancedMaterial({1, 0, 0, 1});
  auto front = InstancedMaterial({0, 0, 1, 1});
  // Added far before near, and the back material before the front one, so creation order is the
  // reverse of the expected order both between the batches and within them.
  AddRenderer("back far", mesh, back, {0, 0, 30})->SetTint({1, 1, 1, 0.25f});
  AddRenderer("back near", mesh, back, {0, 0, 20})->SetTint({1, 1, 1, 0.5f});
  AddRenderer("front far", mesh, front, {0, 0, 12})->SetTint({1, 1, 1, 0.75f});
  // Without a tint this instance keeps alpha 1, the label checked for below.
  AddRenderer("front near", mesh, front, {0, 0, 6});
  Step();
  const auto& frame = renderer.lastFrame();
  ASSERT_EQ(frame.commands.size(), 2u);
  EXPECT_EQ(frame.commands[0].material, front.get());
  EXPECT_EQ(frame.commands[1].material, back.get());
  // A command's instances lie next to each other in the frame's array, starting at its first
  // index; adding 1 therefore gives the next nearest of the same batch.
  EXPECT_FLOAT_EQ(frame.instances[frame.commands[0].first].color.a, 1.0f);
  EXPECT_FLOAT_EQ(frame.instances[frame.commands[0].first + 1].color.a, 0.75f);
  EXPECT_FLOAT_EQ(frame.instances[frame.commands[1].first].color.a, 0.5f);
}

TEST_F(RendererTest, TransparentRenderersThatDrawAlikeJoinTheFarthestOfThem) {
  auto mesh = engine::primitives::Box();
  auto ring = engine::Material::Create("Unlit/Color");
  ring->SetTransparent(true);
  auto other = engine::Material::Create("Unlit/Color");
  other->SetTransparent(true);
  // Far to near: ring, other, ring, other, ring. Each material's renderers draw as one
  // instanced call where its farthest renderer stands, farthest first inside it.
  AddRenderer("ring far", mesh, ring, {0, 0, 20})->SetTint({1, 1, 1, 0.2f});
  AddRenderer("other far", mesh, other, {0, 0, 16});
  AddRenderer("ring mid", mesh, ring, {0, 0, 12})->SetTint({1, 1, 1, 0.5f});
  AddRenderer("other near", mesh, other, {0, 0, 8});
  AddRenderer("ring near", mesh, ring, {0, 0, 4})->SetTint({1, 1, 1, 0.8f});
  Step();
  const auto& frame = renderer.lastFrame();
  ASSERT_EQ(frame.commands.size(), 2u);
  // The ring's farthest renderer at z = 20 lies behind the other's at 16, so its batch goes first.
  // The price of merging is that the ring at z = 4 is also drawn before the other material's
  // boxes, though it is nearer than both.
  EXPECT_EQ(frame.commands[0].material, ring.get());
  EXPECT_EQ(frame.commands[0].count, 3u);
  EXPECT_EQ(frame.commands[1].material, other.get());
  EXPECT_EQ(frame.commands[1].count, 2u);
  const uint32_t first = frame.commands[0].first;
  EXPECT_FLOAT_EQ(frame.instances[first].color.a, 0.2f);
  EXPECT_FLOAT_EQ(frame.instances[first + 1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(frame.instances[first + 2].color.a, 0.8f);
}

TEST_F(RendererTest, SpritesWithOneTextureShareADynamicBatch) {
  // Two by two pixels at four bytes each make the 16 bytes.
  auto tex = std::make_shared<engine::Texture>("splash", 2, 2, std::vector<uint8_t>(16, 255));
  for (int i = 0; i < 4; ++i) {
    engine::Node* n = world.CreateNode("splash");
    n->SetPosition({static_cast<float>(i), 0, 0});
    n->AddComponent<engine::SpriteRenderer>(tex);
  }
  Step();
  ASSERT_EQ(renderer.lastFrame().commands.size(), 1u);
  const DrawCommand& c = renderer.lastFrame().commands[0];
  EXPECT_EQ(c.kind, DrawCommand::Kind::Dynamic);
  EXPECT_EQ(c.texture, tex.get());
  // Each sprite is a quad of two triangles, so four sprites give eight.
  EXPECT_EQ(stats().triangles, 8);
}

TEST_F(RendererTest, SpritesCutFromOneSheetShowTheirOwnPartInOneBatch) {
  auto sheet = std::make_shared<engine::Texture>("sheet", 2, 4, std::vector<uint8_t>(32, 255));
  for (int i = 0; i < 2; ++i) {
    engine::Node* n = world.CreateNode("cut");
    n->SetPosition({static_cast<float>(i), 0, 0});
    auto* s = n->AddComponent<engine::SpriteRenderer>(sheet);
    // The rectangle is a corner followed by a size: the first sprite covers v from 0.25 to 0.5,
    // the second from 0.75 to 1.0.
    s->SetUvRect({0.0f, 0.25f + 0.5f * static_cast<float>(i), 1.0f, 0.25f});
    s->SetFlip(i == 1, false);
  }
  Step();
  ASSERT_EQ(renderer.lastFrame().commands.size(), 1u);
  const auto& v = renderer.lastFrame().dynamicVertices;
  // Four corners per sprite, so the first has vertices 0 to 3 and the second 4 to 7.
  ASSERT_EQ(v.size(), 8u);
  // Corners top-left, top-right, bottom-right, bottom-left of each quad.
  EXPECT_EQ(v[0].uv, glm::vec2(0.0f, 0.25f));
  EXPECT_EQ(v[2].uv, glm::vec2(1.0f, 0.5f));
  EXPECT_EQ(v[4].uv, glm::vec2(1.0f, 0.75f));  // flipped along u
  EXPECT_EQ(v[6].uv, glm::vec2(0.0f, 1.0f));
}

TEST_F(RendererTest, UiDrawListIsDrawnAfterTheSceneAndCounted) {
  engine::UiDrawList ui;
  const engine::UiVertex quad[4] = {{{0, 0}, {0, 0}, glm::vec4(1)},
                                    {{10, 0}, {1, 0}, glm::vec4(1)},
                                    {{10, 10}, {1, 1}, glm::vec4(1)},
                                    {{0, 10}, {0, 1}, glm::vec4(1)}};
  ui.AddQuad(nullptr, quad);
  ui.AddQuad(nullptr, quad);
  // The renderer keeps the address, as the last check shows, so the list has to be alive during
  // the Step that draws it.
  renderer.SetUiDrawList(&ui);
  Step();
  // Both quads have the same texture, so they share one call of two triangles each.
  EXPECT_EQ(stats().drawCalls, 1);
  EXPECT_EQ(stats().triangles, 4);
  EXPECT_EQ(renderer.lastFrame().ui, &ui);
}

// A solid quad over the window from `from` to `to`, of one colour.
void AddSolid(engine::UiDrawList& ui, glm::vec2 from, glm::vec2 to, glm::vec4 color) {
  // The corners go round the rectangle from the top left, window y growing downwards, in the same
  // order as the quads written out above.
  const engine::UiVertex quad[4] = {{{from.x, from.y}, {0, 0}, color},
                                    {{to.x, from.y}, {1, 0}, color},
                                    {{to.x, to.y}, {1, 1}, color},
                                    {{from.x, to.y}, {0, 1}, color}};
  ui.AddQuad(nullptr, quad);
}

TEST_F(RendererTest, AnOpaqueLayerOverTheWholeWindowLeavesOutTheCamerasUnderIt) {
  AddRenderer("box", engine::primitives::Box(), InstancedMaterial({1, 0, 0, 1}));
  engine::Node* eye = world.CreateNode("Filming");
  eye->SetPosition({0, 500, 0});  // films nothing: its pass is empty
  engine::Camera* filming = eye->AddComponent<engine::Camera>();
  // With a target texture this camera draws into the texture and not into the window, so a layer
  // over the window does not hide its result.
  filming->targetTexture = engine::Texture::RenderTarget("film", 32, 32);
  const glm::vec2 window = engine::NullBackend::kDefaultSize;
  const glm::vec4 ink{0.2f, 0.22f, 0.46f, 1.0f};
  struct Case {
    const char* what;
    glm::vec4 cover;  // min x, min y, max x, max y
    float alpha;
    bool hides;
  };
  // The layer has to meet both conditions to hide anything. The second case leaves one row of
  // pixels uncovered and the third lets a hundredth of the scene through, so in both the window's
  // camera must still draw.
  const Case cases[] = {
      {"opaque over the window", {0, 0, window.x, window.y}, 1.0f, true},
      {"opaque over most of it", {0, 0, window.x, window.y - 1}, 1.0f, false},
      {"nearly opaque over the window", {0, 0, window.x, window.y}, 0.99f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::UiDrawList ui;
    ui.Clear();
    // A half-transparent veil below the layer: once the layer hides the scene, the veil is hidden
    // as well and has to go with it.
    AddSolid(ui, {0, 0}, {300, 300}, {1, 1, 1, 0.5f});
    AddSolid(ui, {c.cover.x, c.cover.y}, {c.cover.z, c.cover.w}, glm::vec4(glm::vec3(ink), c.alpha));
    AddSolid(ui, {10, 10}, {20, 20}, {1, 1, 1, 1});  // drawn over it
    renderer.SetUiDrawList(&ui);
    Step();
    const engine::RenderFrame& f = renderer.lastFrame();
    // The render target's pass stays: the interface above the layer may show its picture.
    ASSERT_EQ(f.passes.size(), c.hides ? 1u : 2u);
    EXPECT_EQ(f.passes.back().target, filming->targetTexture.get());
    // A hiding layer is not drawn as a quad: the window is cleared to its colour instead, which
    // gives the same picture.
    EXPECT_EQ(f.clearColor, c.hides ? ink : engine::RenderFrame::kDefaultClearColor);
    // The veil and the layer share the first command, which the layer's hiding leaves empty;
    // the small quad over it is drawn from the atlas, in a command of its own.
    ASSERT_EQ(ui.commands().size(), 2u);
    uint32_t first = 0, count = 0;
    // UiIndices returns false with a count of 0 when nothing of a command is left to draw.
    // Otherwise the veil and the layer give two quads of six indices, 12 in all.
    EXPECT_EQ(f.UiIndices(0, first, count), !c.hides);
    EXPECT_EQ(count, c.hides ? 0u : 12u);
    ASSERT_TRUE(f.UiIndices(1, first, count));
    EXPECT_EQ(first, ui.commands()[1].firstIndex);
    EXPECT_EQ(count, 6u);
    // The box is left out with the window's camera.
    EXPECT_EQ(stats().drawCalls, c.hides ? 1 : 3);
    EXPECT_EQ(stats().triangles, c.hides ? 2 : 12 + 4 + 2);
    // The list belongs to this round of the loop, so the renderer has to let go of its address
    // before the list is destroyed.
    renderer.SetUiDrawList(nullptr);
  }
}

TEST_F(RendererTest, ScreenshotOnTheNullBackendFailsWithAReason) {
  render_test::LogCapture logs;
  int calls = 0;
  // Starts as true, so the false expected below can come only from the callback.
  bool result = true;
  renderer.RequestScreenshot("never-written.png", [&](bool ok) {
    ++calls;
    result = ok;
  });
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
  EXPECT_TRUE(logs.Contains("headless"));
  engine::PixelImage img;
  EXPECT_FALSE(renderer.CaptureRGBA(img));
}

TEST_F(RendererTest, RendererOwnMaterialSplitsItFromTheBatch) {
  auto mesh = engine::primitives::Box();
  auto mat = InstancedMaterial({1, 1, 1, 1});
  AddRenderer("a", mesh, mat);
  auto* faded = AddRenderer("b", mesh, mat);
  // Calling material() gives this renderer a material of its own, which sharedMaterial() then
  // returns too. The fade thus leaves the other box alone, at the cost of a second draw call.
  faded->material()->SetColor({1, 1, 1, 0.5f});
  EXPECT_NE(faded->sharedMaterial(), mat);
  EXPECT_EQ(mat->color(), glm::vec4(1, 1, 1, 1));
  Step();
  EXPECT_EQ(stats().drawCalls, 2);
}

}  // namespace
