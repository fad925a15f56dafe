// Playing a level: the tallest tower of the shipped band table played through to its foot by
// the perfect bot at a fixed step, headless on the null renderer, reporting simulated frames per
// second and the memory held; and one steady frame of play — the ball bouncing on a tower of 200
// standing rings with its splashes and dust, the pillar turning — reporting its cost and the
// allocations it makes once the effect pools have grown.
#include <algorithm>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "alloc_counter.h"
#include "app/autoplay.h"
#include "callgrind_span.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/player_controller.h"
#include "game/effects/effect_manager.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_table_loader.h"
#include "game/scenes/game_data.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/ingame_scene.h"
#include "tallest_tower.h"

#ifndef VORLINTZ_SOURCE_DATA_DIR
#error "VORLINTZ_SOURCE_DATA_DIR must name the repository's data folder"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A level from 20 up: the pillar turns both ways and there is no tutorial.
constexpr int kPlayedLevel = 2000;
// Ten minutes of play: a bot that has not finished by then is stuck.
constexpr int kMaxFrames = 60 * 600;
constexpr int kSteadyRings = 200;
// Long enough for every effect pool to have grown to what a bounce keeps alive.
constexpr int kWarmUpFrames = 600;

using bench::ReadDataFile;

std::shared_ptr<game::GameData> DataWithTable(const nlohmann::json& table) {
  Kelvaro::DataError error;
  auto parsed = Kelvaro::LevelTableLoader::LoadText(table.dump(), "bench", error);
  if (!parsed) {
    engine::log::Error("{}", error.Message());
    return nullptr;
  }
  auto tuning = game::ParseTuning(ReadDataFile(game::kTuningFile), game::kTuningFile, error);
  if (!tuning) {
    engine::log::Error("{}", error.Message());
    return nullptr;
  }
  auto data = std::make_shared<game::GameData>();
  data->levels = std::make_shared<const Kelvaro::LevelTable>(std::move(*parsed));
  data->ball = tuning->ball;
  data->ingame.testingLevel = kPlayedLevel;
  return data;
}

// The shipped table's tallest recipe (see tallest_tower.h).
std::shared_ptr<game::GameData> TallestTower() {
  int rings = 0;
  return DataWithTable(bench::TallestTowerTable(rings));
}

// 200 rings in four groups, one in two of them with a deadly segment, on a turning pillar.
std::shared_ptr<game::GameData> SteadyTower() {
  nlohmann::json recipe = nlohmann::json::array();
  const char* shapes[] = {"STACK_8_PARTS", "STACK_6_PARTS", "STACK_4_PARTS_FLOWER", "STACK_12_PARTS"};
  for (int i = 0; i < 4; ++i)
    recipe.push_back(
        {{"stackType", shapes[i]},
         {"minStackNumber", kSteadyRings / 4},
         {"maxStackNumber", kSteadyRings / 4},
         {"rotationChangeAmount", 5},
         {"listIndexOfDeadlyPart", i % 2 ? nlohmann::json::array({0}) : nlohmann::json::array()}});
  const nlohmann::json band = {{"minLevel", 1},
                               {"openEnded", true},
                               {"minCenterPillarRotatingSpeed", 40},
                               {"maxCenterPillarRotatingSpeed", 80},
                               {"recipes", nlohmann::json::array({recipe})}};
  return DataWithTable({{"bands", nlohmann::json::array({band})}});
}

// A headless run of the real start and in-game scenes, as the executable makes it.
struct Run {
  engine::Renderer renderer{std::make_unique<engine::NullBackend>()};
  engine::World world;

  explicit Run(std::shared_ptr<const game::GameData> data) {
    engine::log::SetLevel(engine::log::Level::Warn);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::Random::Seed(1);
    world.AddSubsystem(&renderer);
    game::SceneOptions options;
    options.firstScene = game::kIngameScene;
    options.data = std::move(data);
    game::RegisterGameScenes(world, options);
    world.LoadSceneNow(game::kStartScene);
    world.Frame(kFrame);
    world.Frame(kFrame);
  }
  ~Run() {
    engine::Input::SetFrameSource(nullptr);
    world.RemoveSubsystem(&renderer);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
};

double PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

void BM_PlayTallestTowerPerfect(benchmark::State& state) {
  const auto data = TallestTower();
  if (!data) {
    state.SkipWithError("the band table did not load");
    return;
  }
  int64_t frames = 0;
  int rings = 0;
  int deaths = 0;
  double heapPeak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>(data);
    app::Autoplay bot(app::AutoplayMode::Perfect, 1);
    engine::Input::SetFrameSource([&bot] { bot.Poll(); });
    IngameManager* level = IngameManager::Instance();
    rings = level ? static_cast<int>(level->stacks.size()) : 0;
    state.ResumeTiming();

    for (int i = 0; i < kMaxFrames && level; ++i) {
      run->world.Frame(kFrame);
      ++frames;
      const Kelvaro::IngameState s = level->IngameState();
      if (s == Kelvaro::IngameState::Ingame_CompletedLevel) break;
      if (s == Kelvaro::IngameState::Ingame_Revive) {
        ++deaths;  // a perfect run has none; take the revive so the run can end
        level->SetContinueGame();
      }
      if ((i & 63) == 0) heapPeak = std::max(heapPeak, static_cast<double>(mallinfo2().uordblks));
    }

    state.PauseTiming();
    if (level && level->IngameState() != Kelvaro::IngameState::Ingame_CompletedLevel)
      state.SkipWithError("the bot did not finish the tower");
    run.reset();
    state.ResumeTiming();
  }
  state.counters["rings"] = rings;
  state.counters["deaths"] = deaths;
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["sim_fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["heap_peak_MiB"] = heapPeak / (1024.0 * 1024.0);
  state.counters["rss_peak_MiB"] = PeakRssKiB() / 1024.0;
}
BENCHMARK(BM_PlayTallestTowerPerfect)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameOfPlay(benchmark::State& state) {
  const auto data = SteadyTower();
  if (!data) {
    state.SkipWithError("the band table did not load");
    return;
  }
  Run run(data);
  const IngameManager* level = IngameManager::Instance();
  for (int i = 0; i < kWarmUpFrames; ++i) run.world.Frame(kFrame);
  if (!level || level->stacks.size() != static_cast<std::size_t>(kSteadyRings)) {
    state.SkipWithError("the tower is not standing");
    return;
  }
  const uint64_t before = bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    run.world.Frame(kFrame);
    ++frames;
  }
  const uint64_t allocations = bench::AllocationCount() - before;
  const EffectManager* effects = EffectManager::Instance();
  state.counters["rings"] = static_cast<double>(level->stacks.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["decal_pool"] =
      effects ? static_cast<double>(effects->listSplashesTextureControl().size()) : 0.0;
  state.counters["draw_calls"] = run.renderer.stats().drawCalls;
}
BENCHMARK(BM_SteadyFrameOfPlay)->Unit(benchmark::kMicrosecond);

// `rings` rings of eight plain segments, none of them deadly, so a held finger smashes
// straight down the tower.
std::shared_ptr<game::GameData> PlainTower(int rings) {
  // A group holds at most 200 rings: taller towers are several groups of the same ring.
  constexpr int kGroup = 200;
  nlohmann::json recipe = nlohmann::json::array();
  for (int left = rings; left > 0; left -= kGroup)
    recipe.push_back({{"stackType", "STACK_8_PARTS"},
                      {"minStackNumber", std::min(left, kGroup)},
                      {"maxStackNumber", std::min(left, kGroup)},
                      {"rotationChangeAmount", 5},
                      {"listIndexOfDeadlyPart", nlohmann::json::array()}});
  const nlohmann::json band = {{"minLevel", 1},
                               {"openEnded", true},
                               {"minCenterPillarRotatingSpeed", 40},
                               {"maxCenterPillarRotatingSpeed", 80},
                               {"recipes", nlohmann::json::array({recipe})}};
  return DataWithTable({{"bands", nlohmann::json::array({band})}});
}

// Heap allocations (every malloc, so the C libraries' too) and the time a frame of play takes
// once warm, on towers of 13, 50, 200 and 1,000 rings, with the ball bouncing (idle) or driven
// down through ring after ring by a held finger (smashing). The goals: no allocation from the
// game's own code, and a frame of the tallest tower costing about what one of 50 rings does
// (only the rings in view are visited).
//
// Warm means what a player's second level sees: the free lists behind routine frames, shard
// bodies and Bullet's proxies, the physics world's arrays and the renderer's lists hold what
// the first level needed. So each case first plays a level of its own (a smashing case smashes
// it, reported as first_level_allocs_per_frame over the same frames), loads the level again in
// the same world, as the game does, and counts there.
void BM_SteadyAllocations(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0));
  const bool smashing = state.range(1) != 0;
  const auto data = PlainTower(rings);
  if (!data) {
    state.SkipWithError("the band table did not load");
    return;
  }
  // Bouncing, the effect and cloud pools grow for a few seconds before they hold what stays
  // alive (as in BM_SteadyFrameOfPlay); a held finger starts smashing at once, and the
  // smallest tower must still be standing when the count starts.
  const int kWarm = smashing ? 30 : kWarmUpFrames;
  constexpr int kCounted = 60;
  const glm::vec2 finger = glm::vec2(engine::Input::screenSize()) * 0.5f;
  Run run(data);
  if (smashing) engine::Input::QueuePress(finger);
  for (int i = 0; i < kWarm; ++i) run.world.Frame(kFrame);
  uint64_t before = bench::AllocationCount();
  for (int i = 0; i < kCounted; ++i) run.world.Frame(kFrame);
  const double firstLevel = static_cast<double>(bench::AllocationCount() - before) / kCounted;
  if (smashing) {
    // On to the tower's foot, so every shard of the first level has come and gone.
    for (int i = 0; i < 240; ++i) run.world.Frame(kFrame);
    engine::Input::QueueRelease(finger);
  }
  run.world.LoadScene(game::kIngameScene);
  run.world.Frame(kFrame);
  run.world.Frame(kFrame);
  IngameManager* level = IngameManager::Instance();
  if (!level || level->stacks.size() != static_cast<std::size_t>(rings)) {
    state.SkipWithError("the tower is not standing");
    return;
  }
  if (smashing) engine::Input::QueuePress(finger);
  for (int i = 0; i < kWarm; ++i) run.world.Frame(kFrame);
  const std::size_t standingBefore = level->stacks.size();
  bench::ReportStacks(true);
  before = bench::AllocationCount();
  int64_t frames = 0;
  VORLINTZ_CALLGRIND_TOGGLE();
  for (auto _ : state) {
    run.world.Frame(kFrame);
    ++frames;
  }
  VORLINTZ_CALLGRIND_TOGGLE();
  const uint64_t allocations = bench::AllocationCount() - before;
  bench::ReportStacks(false);
  if (smashing) engine::Input::QueueRelease(finger);
  state.counters["rings"] = rings;
  state.counters["smashed"] = static_cast<double>(standingBefore - level->stacks.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["first_level_allocs_per_frame"] = firstLevel;
}
// A fixed number of frames, so the smashing runs measure smashing rather than a finished level.
BENCHMARK(BM_SteadyAllocations)
    ->ArgsProduct({{13, 50, 200, 1000}, {0, 1}})
    ->ArgNames({"rings", "smashing"})
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
