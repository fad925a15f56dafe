// Building a level: the in-game scene from its start to the end of its first frame (where the
// level manager builds the tower), headless with the null renderer, for the tallest tower the
// shipped band table can produce and for the first level. Reports the tower's size and the
// heap it holds.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs_store.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_table_loader.h"
#include "game/scenes/game_data.h"
#include "game/scenes/ingame_scene.h"
#include "tallest_tower.h"

#ifndef VORLINTZ_SOURCE_DATA_DIR
#error "VORLINTZ_SOURCE_DATA_DIR must name the repository's data folder"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kEmptyScene = "Empty";

// The shipped table's tallest recipe (see tallest_tower.h).
std::shared_ptr<const game::GameData> TallestTower(int& rings) {
  const nlohmann::json one = bench::TallestTowerTable(rings);

  Kelvaro::DataError error;
  auto parsed = Kelvaro::LevelTableLoader::LoadText(one.dump(), "tallest", error);
  if (!parsed) {
    engine::log::Error("{}", error.Message());
    return nullptr;
  }
  auto data = std::make_shared<game::GameData>();
  data->levels = std::make_shared<const Kelvaro::LevelTable>(std::move(*parsed));
  // A level from 20 up: the pillar turns both ways, no tutorial.
  data->ingame.testingLevel = 2000;
  return data;
}

std::shared_ptr<const game::GameData> FirstLevel() {
  Kelvaro::DataError error;
  return game::LoadGameData(VORLINTZ_SOURCE_DATA_DIR, error);
}

void BuildLevel(benchmark::State& state, const std::shared_ptr<const game::GameData>& data,
                int expectedRings) {
  if (!data) {
    state.SkipWithError("the band table did not load");
    return;
  }
  engine::log::SetLevel(engine::log::Level::Warn);
  engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
  engine::Random::Seed(1);
  engine::Renderer renderer(std::make_unique<engine::NullBackend>());
  engine::World world;
  world.AddSubsystem(&renderer);
  world.RegisterScene(kEmptyScene, [](engine::World&) {});
  world.RegisterScene(game::kIngameScene, [data](engine::World& w) { game::BuildIngameScene(w, *data); });

  int rings = 0;
  std::size_t nodes = 0;
  double heapBytes = 0;
  uint64_t allocations = 0;
  int64_t builds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.LoadSceneNow(kEmptyScene);
    const std::size_t heapBefore = mallinfo2().uordblks;
    const uint64_t allocsBefore = bench::AllocationCount();
    state.ResumeTiming();

    world.LoadSceneNow(game::kIngameScene);
    world.Frame(kFrame);

    state.PauseTiming();
    allocations += bench::AllocationCount() - allocsBefore;
    heapBytes += static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    rings = static_cast<int>(IngameManager::Instance()->stacks.size());
    nodes = world.stats().nodes;
    ++builds;
    state.ResumeTiming();
  }
  if (expectedRings && rings != expectedRings) state.SkipWithError("the tower is not the tallest one");
  world.RemoveSubsystem(&renderer);
  state.counters["rings"] = rings;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["heap_KiB"] = heapBytes / static_cast<double>(builds) / 1024.0;
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(builds);
  // The run's generated meshes: a build that regenerated any would make this grow.
  state.counters["meshes"] = static_cast<double>(engine::MeshCache::size());
}

void BM_BuildTallestTower(benchmark::State& state) {
  int rings = 0;
  const auto data = TallestTower(rings);
  BuildLevel(state, data, rings);
}
BENCHMARK(BM_BuildTallestTower)->Unit(benchmark::kMillisecond);

void BM_BuildFirstLevel(benchmark::State& state) { BuildLevel(state, FirstLevel(), 0); }
BENCHMARK(BM_BuildFirstLevel)->Unit(benchmark::kMillisecond);

// Start-up's share: reading and checking the whole band table.
void BM_LoadBandTable(benchmark::State& state) {
  const std::string text = bench::ReadDataFile("levels.json");
  for (auto _ : state) {
    Kelvaro::DataError error;
    benchmark::DoNotOptimize(Kelvaro::LevelTableLoader::LoadText(text, "levels.json", error));
  }
}
BENCHMARK(BM_LoadBandTable)->Unit(benchmark::kMicrosecond);

}  // namespace
