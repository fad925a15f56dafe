// The desktop game-services client's durable reports: what one completed level costs when
// its score (and an achievement) must be on disk before the call returns, and what opening
// the store costs at start-up. The store lives in a fresh folder under the system temp
// directory, so the figure is that file system's fsync.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "platform/game_services_store.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path = fs::temp_directory_path() / ("vorlintz-services-bench-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

void BM_DurableScoreReport(benchmark::State& state) {
  Folder folder;
  auto store = platform::GameServicesStore::Open(folder.path);
  int64_t score = 0;
  for (auto _ : state) {
    ++score;
    benchmark::DoNotOptimize(store->AddScore("vorlintz_leaderboard_highest_level", score, score));
  }
}
BENCHMARK(BM_DurableScoreReport)->Unit(benchmark::kMillisecond);

void BM_TableOfTheBestEight(benchmark::State& state) {
  Folder folder;
  auto store = platform::GameServicesStore::Open(folder.path);
  for (int64_t i = 0; i < state.range(0); ++i) store->AddScore("board", i % 997, i);
  for (auto _ : state) benchmark::DoNotOptimize(store->BestScores("board", 8));
}
BENCHMARK(BM_TableOfTheBestEight)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
  Folder folder;
  platform::GameServicesStore::Open(folder.path);  // created once; the loop measures reopening
  for (auto _ : state) benchmark::DoNotOptimize(platform::GameServicesStore::Open(folder.path));
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

}  // namespace
