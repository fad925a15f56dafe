// Feeds arbitrary bytes to the preferences store as if they were the prefs.db found on a
// player's phone: whatever the file holds, opening it and using the store must not crash.
// Every input costs a few fsyncs; point TMPDIR at a RAM disk (TMPDIR=/dev/shm) for speed.
// The build writes a prefs.db with the game's keys as the first corpus entry.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vorlintz-prefs-fuzz-" + std::to_string(getpid()));
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The store logs a warning for nearly every input; that is its job, not news here.
  engine::log::SetLevel(engine::log::Level::Off);
  // A crash leaves the folder behind on purpose: it holds the store that was being read.
  // Folder() is built first so that it is destroyed only after the clean-up has run.
  Folder();
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  // A fresh folder each time: moved-aside files and journals from the last input must not
  // change how this one is read.
  std::filesystem::remove_all(Folder(), ec);
  std::filesystem::create_directories(Folder(), ec);
  {
    std::ofstream file(Folder() / "prefs.db", std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  auto store = engine::PrefsStore::Open(Folder());
  store->SetWriteObserver([](std::string_view, int) {});
  const int level = store->GetInt("level", 1);
  // The game's own reads: whatever is stored, a clamped read stays in its range.
  const int saved = store->GetIntInRange("DURNWICK_SAVED_LEVEL", 1, 1, INT_MAX);
  const int coins = store->GetIntInRange("currency", 0, 0, INT_MAX);
  if (saved < 1 || coins < 0) __builtin_trap();
  const engine::PrefsStore::IntWrite batch[] = {{"currency", coins / 2}, {"selected_type", 1}};
  store->SetInts(batch);
  if (store->HasKey("best")) store->SetInt("best", store->GetInt("best") ^ 1);
  store->SetInt("level", level);
  store->SetInt("it's \"quoted\"", -1);
  store->GetInt("it's \"quoted\"");
  store.reset();
  // Reopening reads back what this run wrote over the fuzzed file.
  engine::PrefsStore::Open(Folder())->GetInt("level");
  return 0;
}
