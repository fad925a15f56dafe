#include "game/scenes/ingame_tuning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using Json = nlohmann::json;

constexpr double kMaxCoordinate = 1000.0;
constexpr double kMaxSpacing = 20.0;
constexpr double kMaxReviveWait = 60.0;
constexpr const char* kObject = "ingame";

struct Problem {
  std::string path;
  std::string what;
};

[[noreturn]] void Fail(std::string_view key, std::string what) {
  throw Problem{fmt::format("{}.{}", kObject, key), std::move(what)};
}

const char* TypeName(const Json& j) {
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number with a fraction";
  return j.type_name();
}

float Number(const Json& j, std::string_view key, double lo, double hi, bool above) {
  if (!j.is_number()) Fail(key, fmt::format("expected a number, got {}", TypeName(j)));
  const double v = j.get<double>();
  const bool low = above ? v <= lo : v < lo;
  if (low || v > hi)
    Fail(key, above ? fmt::format("{} is out of range (must be above {} and at most {})", v, lo, hi)
                    : fmt::format("{} is out of range (allowed {} to {})", v, lo, hi));
  return static_cast<float>(v);
}

// Line and column (from 1) of a byte offset, for parse errors.
std::pair<int, int> LineColumn(std::string_view text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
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
      const auto v = value.get<int64_t>();
      if (v < 0 || v > std::numeric_limits<int>::max())
        Fail(key, fmt::format("{} is out of range (0 plays the saved level, otherwise a level from 1)", v));
      t.testingLevel = static_cast<int>(v);
    } else if (key == "reviveWaitTime") {
      t.reviveWaitTime = Number(value, key, 0.0, kMaxReviveWait, true);
    } else if (key == "stackSpace") {
      t.stackSpace = Number(value, key, 0.0, kMaxSpacing, true);
    } else {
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
  error = Kelvaro::DataError{std::string(fileName), {}, {}};
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // nlohmann reports the byte just past the problem.
    const auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    error.path = "(root)";
    error.problem = fmt::format("not valid JSON at line {}, column {}", line, column);
    return std::nullopt;
  }
  try {
    return Read(root);
  } catch (const Problem& p) {
    error.path = p.path;
    error.problem = p.what;
    return std::nullopt;
  }
}

std::optional<IngameTuning> LoadIngameTuning(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = Kelvaro::DataError{file.string(), "(file)", "cannot be opened (missing or unreadable)"};
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseIngameTuning(text.str(), file.string(), error);
}

}  // namespace game
