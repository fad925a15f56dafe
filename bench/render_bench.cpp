// One rendered frame of a level-sized tower: 200 rings of 8 segments (1,600 mesh renderers)
// on a turning pillar, with three instancing ring materials and one shared deadly material,
// a gradient background and the sun. The headless version (null backend) measures the
// renderer's CPU work — gathering, culling, sorting, batching — and reports the draw calls
// it produced; the windowed version does the same through GL ES (Mesa under Xvfb) and skips
// when there is no display.
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/light.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

constexpr int kRings = 200;
constexpr int kSegments = 8;
constexpr float kRingSpacing = 2.0f;
// At the fixed 1/60 s step this is 90 degrees a second, a full turn every 240 frames.
constexpr float kPillarTurnPerFrame = 1.5f;  // degrees

struct Tower {
  // Points at a node made by the world passed to BuildTower, so a Tower must not be used after
  // that world is gone.
  engine::Node* pillar = nullptr;
  std::vector<engine::MaterialPtr> materials;
};

Tower BuildTower(engine::World& world) {
  Tower t;
  engine::Node* camNode = world.CreateNode("Camera");
  camNode->SetPosition({0, 4, -6});
  camNode->SetEulerAngles({30, 0, 0});
  auto* cam = camNode->AddComponent<engine::Camera>();
  auto sky = engine::Material::Create("Skybox/Gradient");
  sky->SetColor("_TopColor", {0.9f, 0.5f, 0.3f, 1});
  sky->SetColor("_BottomColor", {0.2f, 0.3f, 0.7f, 1});
  cam->backgroundMaterial = sky;
  t.materials.push_back(sky);
  world.CreateNode("Sun")->AddComponent<engine::Light>()->node()->SetEulerAngles({50, -30, 0});

  // One mesh is shared by all 1,600 renderers, so segments differ only in material and transform,
  // which is what instancing needs to merge them.
  auto segment = engine::primitives::Box({1.4f, 0.5f, 0.6f});
  auto deadly = engine::Material::Create("Custom/self-illumni-spec");
  deadly->SetColor({0.1f, 0.1f, 0.1f, 1});
  deadly->SetEnableInstancing(true);
  const glm::vec4 groupColors[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.9f, 1}};
  std::vector<engine::MaterialPtr> groups;
  for (const glm::vec4& c : groupColors) {
    auto m = engine::Material::Create("Custom/self-illumni-spec");
    m->SetColor(c);
    m->SetEnableInstancing(true);
    groups.push_back(m);
  }
  t.pillar = world.CreateNode("Pillar");
  t.pillar->SetPosition({0, 0, 0});
  for (int r = 0; r < kRings; ++r) {
    engine::Node* ring = t.pillar->AddChild("Ring");
    // Ring 0 sits at -1 and ring 199 at -399, so the tower runs far below the camera and culling
    // has much to reject.
    ring->SetLocalPosition({0, -1.0f - kRingSpacing * static_cast<float>(r), 0});
    ring->SetLocalEulerAngles({0, 7.0f * static_cast<float>(r), 0});
    // Rings 0-69 take the first colour, 70-139 the second and 140-199 the third; the modulo keeps
    // the index in range if kRings grows past 210.
    const auto& group = groups[static_cast<std::size_t>(r / 70) % groups.size()];
    for (int s = 0; s < kSegments; ++s) {
      engine::Node* seg = ring->AddChild("Segment");
      seg->SetLocalEulerAngles({0, 360.0f / kSegments * static_cast<float>(s), 0});
      engine::Node* body = seg->AddChild("Mesh");
      // The offset is on a child of the turned node, so the 45 degree steps above swing each box
      // round the pillar instead of spinning it in place.
      body->SetLocalPosition({0, 0, 1.5f});
      // Every fifth segment along r + s is deadly: ring 0 has them at 0 and 5, ring 1 only at 4.
      // That makes 320 of the 1,600, spread so that each ring mixes both materials.
      body->AddComponent<engine::MeshRenderer>(segment, (r + s) % 5 == 0 ? deadly : group);
    }
  }
  t.materials.push_back(deadly);
  t.materials.insert(t.materials.end(), groups.begin(), groups.end());
  return t;
}

// Shared by both benchmarks: warms up, times the frames and fills in the counters. A null window
// means there is nothing to present.
void RunFrames(benchmark::State& state, engine::World& world, engine::Renderer& renderer, Tower& tower,
               engine::Window* window) {
  auto frame = [&] {
    // Turning the parent moves every segment, so no timed frame draws the same transforms as the
    // one before.
    tower.pillar->Rotate({0, kPillarTurnPerFrame, 0});
    world.Frame(1.0f / 60.0f);
    if (window) window->SwapBuffers();
  };
  for (int i = 0; i < 30; ++i) frame();  // every reused buffer reaches its size
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  double renderMs = 0;
  for (auto _ : state) {
    frame();
    // Read after each frame and summed, so render_cpu_ms is a mean over the run.
    renderMs += renderer.stats().cpuMs;
    ++frames;
  }
  // Read once the loop is over: draw calls, triangles and visible renderers describe the last
  // frame, not an average.
  const engine::Renderer::Stats& s = renderer.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["render_cpu_ms"] = renderMs / static_cast<double>(frames);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}

// Arg 1: frustum culling on (the real game); arg 0: every ring drawn (worst case for batching).
void BM_RenderTowerHeadless(benchmark::State& state) {
  engine::World world;
  engine::Renderer renderer(std::make_unique<engine::NullBackend>());
  renderer.settings.frustumCulling = state.range(0) != 0;
  world.AddSubsystem(&renderer);
  Tower tower = BuildTower(world);
  RunFrames(state, world, renderer, tower, nullptr);
  // The world is declared before the renderer and so outlives it; taking the renderer out here
  // keeps the world from holding a pointer to a destroyed subsystem.
  world.RemoveSubsystem(&renderer);
}
BENCHMARK(BM_RenderTowerHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RenderTowerGl(benchmark::State& state) {
  // Checked before any window is attempted, so a machine without a display reports a skip with a
  // hint.
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run for the GL figures)");
    return;
  }
  auto window = engine::Window::Create();
  if (!window) {
    state.SkipWithError("no GL ES 3 window");
    return;
  }
  auto backend = engine::GlBackend::Create(*window);
  if (!backend) {
    state.SkipWithError("no GL ES 3 backend");
    return;
  }
  {
    // The inner block destroys the renderer, and the backend it took over, while the window that
    // backend was created from still exists.
    engine::World world;
    engine::Renderer renderer(std::move(backend));
    renderer.settings.frustumCulling = state.range(0) != 0;
    world.AddSubsystem(&renderer);
    Tower tower = BuildTower(world);
    RunFrames(state, world, renderer, tower, window.get());
    world.RemoveSubsystem(&renderer);
  }
}
// Wall-clock time, because waiting on the buffer swap or on driver threads would not show in this
// thread's CPU time.
BENCHMARK(BM_RenderTowerGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
