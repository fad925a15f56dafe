// Feeds arbitrary bytes to the settings.json reader: it must either accept them as settings
// or report one error, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/foundation/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Kelvaro::DataError error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto settings = game::ParseSettings(text, "settings.json", error);
  // A refusal always says what was wrong.
  if (!settings && error.problem.empty()) __builtin_trap();
  return 0;
}
