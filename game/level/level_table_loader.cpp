#include "game/level/level_table_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace Kelvaro {
namespace {

using Json = nlohmann::json;

// Bounds that catch typos without boxing the designer in.
constexpr int kMaxRingsPerGroup = 200;
constexpr double kMaxAngleDegrees = 360.0;
constexpr int kMaxTwistDegrees = 90;
constexpr double kMaxPillarSpeed = 720.0;
constexpr double kMaxPillarPeriod = 600.0;
constexpr int kFirstLevel = 1;

using json_data::Problem;
using json_data::TypeName;

[[noreturn]] void Fail(std::string path, std::string what) {
  throw Problem{std::move(path), std::move(what)};
}

std::string Key(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string Index(const std::string& path, std::size_t i) { return fmt::format("{}[{}]", path, i); }

void RequireKnownKeys(const Json& object, const std::string& path,
                      std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    Fail(Key(path, key), fmt::format("unknown key (a typo?); known keys here: {}", list));
  }
}

int ReadInt(const Json& j, const std::string& path, int lo, int hi) {
  if (!j.is_number_integer()) Fail(path, fmt::format("expected an integer, got {}", TypeName(j)));
  const auto v = j.get<int64_t>();
  if (v < lo || v > hi) Fail(path, fmt::format("{} is out of range (allowed {} to {})", v, lo, hi));
  return static_cast<int>(v);
}

float ReadFloat(const Json& j, const std::string& path, double lo, double hi) {
  if (!j.is_number()) Fail(path, fmt::format("expected a number, got {}", TypeName(j)));
  const double v = j.get<double>();
  if (v < lo || v > hi) Fail(path, fmt::format("{} is out of range (allowed {} to {})", v, lo, hi));
  return static_cast<float>(v);
}

bool ReadBool(const Json& j, const std::string& path) {
  if (!j.is_boolean()) Fail(path, fmt::format("expected true or false, got {}", TypeName(j)));
  return j.get<bool>();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] with each from 0 to 1.
glm::vec4 ReadColor(const Json& j, const std::string& path) {
  constexpr const char* kExpected = "expected a colour such as \"#FFAA00\", \"#FFAA0080\" or [1, 0.67, 0, 1]";
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      Fail(path, fmt::format("{}, got \"{}\"", kExpected, s));
    std::array<float, 4> c{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = HexDigit(s[i + 1]);
      const int lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) Fail(path, fmt::format("{}, got \"{}\"", kExpected, s));
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    glm::vec4 c{1.0f};
    for (std::size_t i = 0; i < j.size(); ++i)
      c[static_cast<int>(i)] = ReadFloat(j[i], Index(path, i), 0.0, 1.0);
    return c;
  }
  Fail(path, fmt::format("{}, got {}", kExpected, TypeName(j)));
}

const Json* Find(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string KnownShapes() {
  std::string list;
  for (int i = 0; i < kStackTypeCount; ++i)
    list += (i ? ", " : "") + std::string(ToString(static_cast<StackType>(i)));
  return list;
}

}  // namespace

// The records' friend: the one place that writes authored values.
class LevelTableReader {
 public:
  static LevelTable Table(const Json& root);

 private:
  static LevelConfig Band(const Json& j, const std::string& path);
  static StackConfig Group(const Json& j, const std::string& path);
  static void CheckCoverage(const LevelTable& table);
};

StackConfig LevelTableReader::Group(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, fmt::format("expected a ring group (an object), got {}", TypeName(j)));
  RequireKnownKeys(j, path,
                   {"minStackNumber", "maxStackNumber", "stackType", "stackColor", "firstStackAngle",
                    "rotationChangeAmount", "isAlternateDeadlyPart", "listIndexOfDeadlyPart"});
  StackConfig c;
  if (const Json* v = Find(j, "minStackNumber"))
    c.minStackNumber = ReadInt(*v, Key(path, "minStackNumber"), 1, kMaxRingsPerGroup);
  if (const Json* v = Find(j, "maxStackNumber"))
    c.maxStackNumber = ReadInt(*v, Key(path, "maxStackNumber"), 1, kMaxRingsPerGroup);
  if (c.minStackNumber > c.maxStackNumber)
    Fail(Key(path, "minStackNumber"),
         fmt::format("minStackNumber {} is above maxStackNumber {}", c.minStackNumber, c.maxStackNumber));
  if (const Json* v = Find(j, "stackType")) {
    const std::string p = Key(path, "stackType");
    if (!v->is_string()) Fail(p, fmt::format("expected a shape name, got {}", TypeName(*v)));
    const std::string name = v->get<std::string>();
    const auto type = StackTypeFromName(name);
    if (!type) Fail(p, fmt::format("unknown shape \"{}\" (known shapes: {})", name, KnownShapes()));
    c.stackType = *type;
  }
  if (const Json* v = Find(j, "stackColor")) c.stackColor = ReadColor(*v, Key(path, "stackColor"));
  if (const Json* v = Find(j, "firstStackAngle"))
    c.firstStackAngle = ReadFloat(*v, Key(path, "firstStackAngle"), -kMaxAngleDegrees, kMaxAngleDegrees);
  if (const Json* v = Find(j, "rotationChangeAmount"))
    c.rotationChangeAmount =
        ReadInt(*v, Key(path, "rotationChangeAmount"), -kMaxTwistDegrees, kMaxTwistDegrees);
  if (const Json* v = Find(j, "isAlternateDeadlyPart"))
    c.isAlternateDeadlyPart = ReadBool(*v, Key(path, "isAlternateDeadlyPart"));
  if (const Json* v = Find(j, "listIndexOfDeadlyPart")) {
    const std::string p = Key(path, "listIndexOfDeadlyPart");
    if (!v->is_array()) Fail(p, fmt::format("expected a list of segment indices, got {}", TypeName(*v)));
    const int segments = SegmentCountOf(c.stackType);
    for (std::size_t i = 0; i < v->size(); ++i) {
      const std::string ip = Index(p, i);
      if (!(*v)[i].is_number_integer())
        Fail(ip, fmt::format("expected a segment index, got {}", TypeName((*v)[i])));
      const auto index = (*v)[i].get<int64_t>();
      if (index < 0 || index >= segments)
        Fail(ip, fmt::format("segment {} does not exist on {} (its segments are 0 to {})", index,
                             ToString(c.stackType), segments - 1));
      const int n = static_cast<int>(index);
      if (std::find(c.listIndexOfDeadlyPart.begin(), c.listIndexOfDeadlyPart.end(), n) !=
          c.listIndexOfDeadlyPart.end())
        Fail(ip, fmt::format("segment {} is listed twice", n));
      c.listIndexOfDeadlyPart.push_back(n);
    }
    if (static_cast<int>(c.listIndexOfDeadlyPart.size()) == segments)
      Fail(p, fmt::format("every segment of {} is deadly: the ball could never smash through",
                          ToString(c.stackType)));
  }
  return c;
}

LevelConfig LevelTableReader::Band(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, fmt::format("expected a band (an object), got {}", TypeName(j)));
  RequireKnownKeys(
      j, path,
      {"name", "minLevel", "maxLevel", "openEnded", "playerColor", "deadlyPartColor", "backgroundTopColor",
       "backgroundBottomColor", "hudColor", "minCenterPillarRotatingSpeed", "maxCenterPillarRotatingSpeed",
       "minCenterPillarRotatingTime", "maxCenterPillarRotatingTime", "recipes"});
  constexpr int kIntMax = std::numeric_limits<int>::max();
  LevelConfig b;
  if (const Json* v = Find(j, "name")) {
    if (!v->is_string()) Fail(Key(path, "name"), fmt::format("expected a text, got {}", TypeName(*v)));
    b.name = v->get<std::string>();
  }
  if (const Json* v = Find(j, "minLevel")) b.minLevel = ReadInt(*v, Key(path, "minLevel"), 0, kIntMax);
  if (const Json* v = Find(j, "openEnded")) b.openEnded = ReadBool(*v, Key(path, "openEnded"));
  if (const Json* v = Find(j, "maxLevel")) {
    if (b.openEnded) Fail(Key(path, "maxLevel"), "an open-ended band has no maxLevel: give one or the other");
    b.maxLevel = ReadInt(*v, Key(path, "maxLevel"), 0, kIntMax);
  }
  if (b.openEnded) b.maxLevel = kIntMax;
  if (!b.openEnded && b.maxLevel <= b.minLevel)
    Fail(Key(path, "maxLevel"),
         fmt::format("maxLevel {} must be above minLevel {} (maxLevel is not part of the band)", b.maxLevel,
                     b.minLevel));

  if (const Json* v = Find(j, "playerColor")) b.playerColor = ReadColor(*v, Key(path, "playerColor"));
  if (const Json* v = Find(j, "deadlyPartColor"))
    b.deadlyPartColor = ReadColor(*v, Key(path, "deadlyPartColor"));
  if (const Json* v = Find(j, "backgroundTopColor"))
    b.backgroundTopColor = ReadColor(*v, Key(path, "backgroundTopColor"));
  if (const Json* v = Find(j, "backgroundBottomColor"))
    b.backgroundBottomColor = ReadColor(*v, Key(path, "backgroundBottomColor"));
  if (const Json* v = Find(j, "hudColor")) b.hudColor = ReadColor(*v, Key(path, "hudColor"));

  const auto speed = [&](const char* key, float& out) {
    if (const Json* v = Find(j, key)) out = ReadFloat(*v, Key(path, key), 0.0, kMaxPillarSpeed);
  };
  // A period of zero would draw a new period every frame and never turn the pillar.
  const auto period = [&](const char* key, float& out) {
    if (const Json* v = Find(j, key)) {
      out = ReadFloat(*v, Key(path, key), 0.0, kMaxPillarPeriod);
      if (out <= 0.0f) Fail(Key(path, key), "a rotation period must be longer than 0 seconds");
    }
  };
  speed("minCenterPillarRotatingSpeed", b.minCenterPillarRotatingSpeed);
  speed("maxCenterPillarRotatingSpeed", b.maxCenterPillarRotatingSpeed);
  period("minCenterPillarRotatingTime", b.minCenterPillarRotatingTime);
  period("maxCenterPillarRotatingTime", b.maxCenterPillarRotatingTime);
  if (b.minCenterPillarRotatingSpeed > b.maxCenterPillarRotatingSpeed)
    Fail(Key(path, "minCenterPillarRotatingSpeed"),
         fmt::format("minCenterPillarRotatingSpeed {} is above maxCenterPillarRotatingSpeed {}",
                     b.minCenterPillarRotatingSpeed, b.maxCenterPillarRotatingSpeed));
  if (b.minCenterPillarRotatingTime > b.maxCenterPillarRotatingTime)
    Fail(Key(path, "minCenterPillarRotatingTime"),
         fmt::format("minCenterPillarRotatingTime {} is above maxCenterPillarRotatingTime {}",
                     b.minCenterPillarRotatingTime, b.maxCenterPillarRotatingTime));

  const std::string rp = Key(path, "recipes");
  const Json* recipes = Find(j, "recipes");
  if (!recipes) Fail(rp, "missing: a band needs at least one recipe");
  if (!recipes->is_array()) Fail(rp, fmt::format("expected a list of recipes, got {}", TypeName(*recipes)));
  if (recipes->empty()) Fail(rp, "a band needs at least one recipe");
  for (std::size_t r = 0; r < recipes->size(); ++r) {
    const Json& recipe = (*recipes)[r];
    const std::string p = Index(rp, r);
    if (!recipe.is_array())
      Fail(p, fmt::format("expected a recipe (a list of ring groups), got {}", TypeName(recipe)));
    if (recipe.empty()) Fail(p, "a recipe needs at least one ring group");
    LevelConfig::StacksConfigList list;
    for (std::size_t g = 0; g < recipe.size(); ++g)
      list.listStackConfig.push_back(Group(recipe[g], Index(p, g)));
    b.stacksConfigList.push_back(std::move(list));
  }
  return b;
}

void LevelTableReader::CheckCoverage(const LevelTable& table) {
  struct Span {
    int64_t lo, hi;  // [lo, hi)
  };
  std::vector<Span> spans;
  for (const LevelConfig& b : table)
    spans.push_back(
        {b.minLevel, b.openEnded ? int64_t{std::numeric_limits<int>::max()} + 1 : int64_t{b.maxLevel}});
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.lo < c.lo; });
  int64_t next = kFirstLevel;  // the lowest level not yet known to be covered
  const int64_t end = int64_t{std::numeric_limits<int>::max()} + 1;
  for (const Span& s : spans) {
    if (s.lo > next) break;
    next = std::max(next, s.hi);
  }
  if (next < end) {
    const bool atTop = next == std::numeric_limits<int>::max();
    Fail("bands",
         atTop ? fmt::format("level {} is in no band: make the last band open-ended (\"openEnded\": true)",
                             next)
               : fmt::format("level {} is in no band: the bands must cover every level from {} up", next,
                             kFirstLevel));
  }
}

LevelTable LevelTableReader::Table(const Json& root) {
  if (!root.is_object())
    Fail("(root)", fmt::format("expected an object with a \"bands\" list, got {}", TypeName(root)));
  RequireKnownKeys(root, "", {"bands"});
  const Json* bands = Find(root, "bands");
  if (!bands) Fail("bands", "missing: the table needs a list of bands");
  if (!bands->is_array()) Fail("bands", fmt::format("expected a list of bands, got {}", TypeName(*bands)));
  if (bands->empty()) Fail("bands", "the table needs at least one band");
  LevelTable table;
  table.reserve(bands->size());
  for (std::size_t i = 0; i < bands->size(); ++i) table.push_back(Band((*bands)[i], Index("bands", i)));
  CheckCoverage(table);
  return table;
}

std::optional<LevelTable> LevelTableLoader::LoadText(std::string_view text, std::string_view fileName,
                                                     DataError& error) {
  std::optional<LevelTable> table;
  if (!json_data::Parse(text, fileName, error,
                        [&table](const Json& root) { table = LevelTableReader::Table(root); }))
    return std::nullopt;
  return table;
}

std::optional<LevelTable> LevelTableLoader::LoadFile(const std::filesystem::path& file, DataError& error) {
  std::string text;
  if (!json_data::ReadFile(file, text, error)) return std::nullopt;
  return LoadText(text, file.string(), error);
}

}  // namespace Kelvaro
