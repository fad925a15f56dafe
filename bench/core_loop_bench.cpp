// One frame of the engine's core loop with a scene-sized population: idle behaviours that
// only exist, behaviours that tick, and running routines. Reports allocations per frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/world.h"

namespace {

// Adds no per-frame work of its own; it raises the number of behaviours the world has to hold.
class Idle : public engine::Behaviour<Idle> {};

class Ticker : public engine::Behaviour<Ticker> {
 public:
  float acc = 0;
  void Update() override { acc += 1.0f; }
};

class Looper : public engine::Behaviour<Looper> {
 public:
  int laps = 0;
  engine::Routine CRLoop(float period) {
    for (;;) {
      co_await engine::WaitSeconds{period};
      ++laps;
      // Gives the frame back on every lap, so a looper with a zero period still runs at most one
      // lap a frame.
      co_await engine::NextFrame{};
    }
  }
};

void BM_CoreFrame(benchmark::State& state) {
  engine::World world;
  const int idle = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  engine::Node* root = world.CreateNode("root");
  for (int i = 0; i < idle; ++i) root->AddChild("idle")->AddComponent<Idle>();
  for (int i = 0; i < 50; ++i) root->AddChild("tick")->AddComponent<Ticker>();
  for (int i = 0; i < routines; ++i) {
    auto* l = root->AddChild("loop")->AddComponent<Looper>();
    // Periods run from 0 to 0.30 s in steps of 0.05 (i = 8 gives 0.05 again), so the routines
    // don't all wake on the same frame.
    l->StartRoutine(l->CRLoop(0.05f * static_cast<float>(i % 7)));
  }
  // Two simulated seconds, well past the longest wait of 0.30 s, so every looper has done several
  // laps before counting starts.
  for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // warm up every buffer

  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
    ++frames;
  }
  const uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // 2,150 for the first set of arguments, 260 for the second.
  state.counters["behaviours"] = idle + 50 + routines;
}
BENCHMARK(BM_CoreFrame)->Args({2000, 100})->Args({200, 10})->Unit(benchmark::kMicrosecond);

}  // namespace
