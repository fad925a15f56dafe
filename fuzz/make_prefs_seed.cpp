// Writes a preferences store holding the game's own keys, as the first corpus entry of the
// store's fuzz target: mutating a real SQLite file reaches far more of the reader than bytes
// the fuzzer would have to discover the file format from.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_prefs_seed OUTPUT_FILE\n");
    return 2;
  }
  namespace fs = std::filesystem;
  engine::log::SetLevel(engine::log::Level::Warn);
  const fs::path output = argv[1];
  const fs::path folder = output.parent_path() / "prefs-seed-work";
  std::error_code ec;
  fs::remove_all(folder, ec);
  {
    auto store = engine::PrefsStore::Open(folder);
    const engine::PrefsStore::IntWrite writes[] = {
        {"DURNWICK_SAVED_LEVEL", 37}, {"currency", 1250}, {"selected_type", 3},
        {"unlocked_type_3", 1},       {"SOUND_KEY", 1},   {"MUSIC_KEY", 0},
        {"VIBRATION_KEY", 1}};
    if (!store->SetInts(writes)) return 1;
  }
  fs::copy_file(folder / "prefs.db", output, fs::copy_options::overwrite_existing, ec);
  fs::remove_all(folder);
  return ec ? 1 : 0;
}
