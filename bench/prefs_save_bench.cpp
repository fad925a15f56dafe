// What one durable save costs on this disk: the level completion waits for it before it is
// announced, so it has to stay well inside a frame. The store lives beside the benchmark
// binary (a real disk, not a RAM folder) and every write is its own transaction.
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() : path_(fs::current_path() / ("vorlintz-save-bench-" + std::to_string(getpid()))) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The completion's save: the next level under the key the game uses.
void BM_PrefsSaveLevel(benchmark::State& state) {
  engine::log::SetLevel(engine::log::Level::Warn);
  BenchFolder folder;
  auto store = engine::PrefsStore::Open(folder.path());
  int level = 1;
  for (auto _ : state) store->SetInt("DURNWICK_SAVED_LEVEL", ++level);
}
BENCHMARK(BM_PrefsSaveLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bounce reads the sound and vibration flags: this is what it costs.
void BM_PrefsReadFlag(benchmark::State& state) {
  engine::log::SetLevel(engine::log::Level::Warn);
  BenchFolder folder;
  auto store = engine::PrefsStore::Open(folder.path());
  store->SetInt("SOUND_KEY", 1);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("SOUND_KEY", 1));
}
BENCHMARK(BM_PrefsReadFlag);

}  // namespace
