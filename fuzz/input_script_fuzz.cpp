// Feeds arbitrary bytes to the --script parser: it must either accept a script whose times
// are finite, in order and whose points lie in the window, or name the bad line; never
// crash, hang or read out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::SetLevel(engine::log::Level::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  engine::ScriptError error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto script = engine::InputScript::Parse(text, error);
  if (!script) {
    if (error.message.empty() || error.line < 1) __builtin_trap();
    return 0;
  }
  // What the player relies on: every accepted time is a finite, non-decreasing number and
  // every point is inside the window.
  double last = 0;
  for (const engine::ScriptCommand& c : script->commands()) {
    if (!std::isfinite(c.time) || c.time < last) __builtin_trap();
    last = c.time;
    if (!(c.point.x >= 0 && c.point.x <= 1 && c.point.y >= 0 && c.point.y <= 1)) __builtin_trap();
  }
  return 0;
}
