// The character shop on the game's real interface, headless (the renderer on the null
// backend, so gathering, culling and batching run as they would on a phone):
// - opening the shop and its first frame, against one 60 fps frame (16.7 ms) of CPU;
// - paging through every ball and back after a warm-up sweep: heap allocations per frame
//   (the goal is none), and the most draw calls the shop's 3D row took in any frame, beside
//   the number of balls it holds (the row must not cost more as balls are added).
#include <algorithm>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/snap_scroll_rect.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/scenes/game_scenes.h"
#include "game/screens/view_manager.h"
#include "game/services/shop_frame.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Frames a page is shown before the next one is asked for: the snap is still under way, so
// two balls are often in view.
constexpr int kFramesPerPage = 12;

struct Game {
  Game() : renderer(std::make_unique<engine::NullBackend>()) {
    engine::Random::Seed(7);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::Input::Reset();
    engine::Input::SetScreenSize({540, 960});
    world.AddSubsystem(&renderer);
    game::RegisterGameScenes(world, game::SceneOptions{});
    world.LoadSceneNow(game::kStartScene);
    Frames(5);
  }
  ~Game() { world.RemoveSubsystem(&renderer); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // Draw calls of the passes that draw into a render target: the shop's row of balls.
  int TargetDrawCalls() const {
    const engine::RenderFrame& f = renderer.lastFrame();
    int calls = 0;
    for (const engine::CameraPass& p : f.passes)
      if (p.target) calls += static_cast<int>(p.commandCount);
    return calls;
  }
  ShopFrame& shop() { return *ViewManager::Instance()->characterShop; }

  engine::World world;
  engine::Renderer renderer;
};

void BM_OpenCharacterShop(benchmark::State& state) {
  Game g;
  EventManager* hub = EventManager::GetInstance();
  double worstMs = 0.0;
  double firstMs = -1.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    hub->CallCharacterShop();
    g.Frames(1);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstMs = std::max(worstMs, ms);
    if (firstMs < 0.0) firstMs = ms;  // the first opening also wakes every page
    state.PauseTiming();
    hub->CallCharacterShopClosed();
    g.Frames(2);
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worstMs;
  state.counters["first_open_ms"] = firstMs;
  state.counters["frame_budget_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_OpenCharacterShop)->Unit(benchmark::kMillisecond);

void BM_PageThroughCharacterShop(benchmark::State& state) {
  Game g;
  EventManager::GetInstance()->CallCharacterShop();
  g.Frames(10);
  engine::SnapScrollRect& pager = *g.shop().snapScrollRect;
  auto sweep = [&](int& mostCalls) {
    for (int step = 0; step < 2 * (pager.screens - 1); ++step) {
      if (step < pager.screens - 1)
        pager.NextPage();
      else
        pager.PreviousPage();
      for (int f = 0; f < kFramesPerPage; ++f) {
        g.Frames(1);
        mostCalls = std::max(mostCalls, g.TargetDrawCalls());
      }
    }
  };
  int warmCalls = 0;
  sweep(warmCalls);  // every page's meshes, materials and text seen once
  uint64_t allocations = 0;
  int frames = 0;
  int mostCalls = 0;
  int shopFrameCalls = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    sweep(mostCalls);
    allocations += bench::AllocationCount() - before;
    frames += 2 * (pager.screens - 1) * kFramesPerPage;
    shopFrameCalls = g.renderer.stats().drawCalls;
  }
  state.counters["shop_frame_draw_calls"] = shopFrameCalls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / std::max(1, frames);
  // The same frames with the shop open on one page, and with it shut: the home scene behind
  // it (its sky, services) allocates now and then by itself; what paging adds is the
  // difference.
  const uint64_t stillBefore = bench::AllocationCount();
  g.Frames(frames);
  state.counters["still_allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - stillBefore) / std::max(1, frames);
  EventManager::GetInstance()->CallCharacterShopClosed();
  g.Frames(10);
  const uint64_t homeBefore = bench::AllocationCount();
  g.Frames(frames);
  state.counters["home_allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - homeBefore) / std::max(1, frames);
  // The home screen's own draw calls with the shop shut, beside the frame's with it open.
  state.counters["home_frame_draw_calls"] = g.renderer.stats().drawCalls;
  state.counters["row_draw_calls_max"] = mostCalls;
  state.counters["balls"] = CharacterModels::kCount;
}
BENCHMARK(BM_PageThroughCharacterShop)->Unit(benchmark::kMillisecond);

}  // namespace
