/*
 * Turns the "ingame" object of a JSON text into an IngameTuning; a key the text leaves out keeps
 * the struct's default. Loading passes the file's text to the parser, which runs Read on the root.
 * Read refuses unknown keys first, then checks and stores each value. A failed check throws a
 * Problem with the place and the reason, so Read never returns a half-filled tuning.
 */
#include "game/scenes/ingame_tuning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace game {
namespace {

using Json = nlohmann::json;

constexpr double kMaxCoordinate = 1000.0;
constexpr double kMaxSpacing = 20.0;
constexpr double kMaxReviveWait = 60.0;
constexpr const char* kObject = "ingame";

using Kelvaro::json_data::Problem;
using Kelvaro::json_data::TypeName;

// Prefixes the key with the object's name, so a bad stackSpace is reported at ingame.stackSpace.
// It never returns, so callers may use the value straight after their check.
[[noreturn]] void Fail(std::string_view key, std::string what) {
  throw Problem{fmt::format("{}.{}", kObject, key), std::move(what)};
}

float Number(const Json& j, std::string_view key, double lo, double hi, bool above) {
  if (!j.is_number()) Fail(key, fmt::format("expected a number, got {}", TypeName(j)));
  const double v = j.get<double>();
  // With `above` the lower bound itself is refused: a stackSpace of 0 fails and 20 passes, while a
  // coordinate of -1000 passes.
  const bool low = above ? v <= lo : v < lo;
  if (low || v > hi)
    Fail(key, above ? fmt::format("{} is out of range (must be above {} and at most {})", v, lo, hi)
                    : fmt::format("{} is out of range (allowed {} to {})", v, lo, hi));
  return static_cast<float>(v);
}

IngameTuning Read(const Json& root) {
  IngameTuning t;
  if (!root.is_object()) throw Problem{"(root)", fmt::format("expected an object, got {}", TypeName(root))};
  const auto it = root.find(kObject);
  if (it == root.end()) return t;
  const Json& o = *it;
  if (!o.is_object()) throw Problem{kObject, fmt::format("expected an object, got {}", TypeName(o))};
  constexpr std::array<std::string_view, 7> kKnown{"testingLevel",   "reviveWaitTime",      "stackXPosition",
                                                   "stackZPosition", "firstStackYPosition", "stackSpace",
                                                   "pillarYPosition"};
  for (const auto& [key, value] : o.items()) {
    if (std::find(kKnown.begin(), kKnown.end(), key) != kKnown.end()) continue;
    Fail(key,
         "unknown key (a typo?); known keys here: testingLevel, reviveWaitTime, stackXPosition, "
         "stackZPosition, firstStackYPosition, stackSpace, pillarYPosition");
  }
  for (const auto& [key, value] : o.items()) {
    if (key == "testingLevel") {
      if (!value.is_number_integer()) Fail(key, fmt::format("expected an integer, got {}", TypeName(value)));
      // Held in 64 bits until the range check, so 3000000000 is refused instead of being changed
      // by the cast to int.
      const auto v = value.get<int64_t>();
      if (v < 0 || v > std::numeric_limits<int>::max())
        Fail(key, fmt::format("{} is out of range (0 plays the saved level, otherwise a level from 1)", v));
      t.testingLevel = static_cast<int>(v);
    } else if (key == "reviveWaitTime") {
      t.reviveWaitTime = Number(value, key, 0.0, kMaxReviveWait, true);
    } else if (key == "stackSpace") {
      t.stackSpace = Number(value, key, 0.0, kMaxSpacing, true);
    } else {
      // The last case takes any key not named before it, which is right only because the loop
      // above let known keys alone through. A key added to kKnown needs its own case here, or its
      // value lands in pillarYPosition.
      float& out = key == "stackXPosition"        ? t.stackXPosition
                   : key == "stackZPosition"      ? t.stackZPosition
                   : key == "firstStackYPosition" ? t.firstStackYPosition
                                                  : t.pillarYPosition;
      out = Number(value, key, -kMaxCoordinate, kMaxCoordinate, false);
    }
  }
  return t;
}

}  // namespace

std::optional<IngameTuning> ParseIngameTuning(std::string_view text, std::string_view fileName,
                                              Kelvaro::DataError& error) {
  // Filled from inside the callback, so it stays empty unless Read returns normally.
  std::optional<IngameTuning> tuning;
  if (!Kelvaro::json_data::Parse(text, fileName, error, [&tuning](const Json& root) { tuning = Read(root); }))
    return std::nullopt;
  return tuning;
}

std::optional<IngameTuning> LoadIngameTuning(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::string text;
  if (!Kelvaro::json_data::ReadFile(file, text, error)) return std::nullopt;
  return ParseIngameTuning(text, file.string(), error);
}

}  // namespace game
