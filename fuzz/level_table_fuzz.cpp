// Feeds arbitrary bytes to the band table loader: it must either accept them as a table or
// report one error, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/level/level_table_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::SetLevel(engine::log::Level::Off);
    return true;
  }();
  (void)quiet;
  Kelvaro::DataError error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto table = Kelvaro::LevelTableLoader::LoadText(text, "levels.json", error);
  // A refusal always says what was wrong.
  if (!table && error.problem.empty()) __builtin_trap();
  return 0;
}
