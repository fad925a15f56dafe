/*
 * Turns the JSON text of the band table into LevelConfig records, or stops with an error. LoadFile
 * reads the text and hands it to LoadText, which runs Table inside json_data::Parse; Table calls
 * Band for each band and Band calls Group for each ring group, passing down the path that messages
 * name. Plain values come in through the field registries, while shapes, deadly indices and
 * recipes are read by hand. Coverage is checked last because it needs all the bands. The code
 * after a Fail relies on Fail not returning.
 */
#include "game/level/level_table_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace Kelvaro {
namespace {

using Json = nlohmann::json;

// Coverage is demanded from this level up; a band may still begin lower, since minLevel accepts 0.
constexpr int kFirstLevel = 1;

using json_data::Fail;
using json_data::Find;
using json_data::Index;
using json_data::Key;
using json_data::RequireKnownKeys;
using json_data::TypeName;

// Goes through ToString for each value, so the list in the message follows the shape table by
// itself.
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
  static std::span<const Tunable> BandRows();
  static std::span<const Tunable> GroupRows();

 private:
  static LevelConfig Band(const Json& j, const std::string& path);
  static StackConfig Group(const Json& j, const std::string& path);
  static void CheckCoverage(const LevelTable& table);
};

// Defined here, with the reader's access to the records' fields.
std::span<const Tunable> LevelTableReader::BandRows() {
#define KELVARO_BAND_ROW(...) KELVARO_TUNABLE_RECORD_ROW(LevelConfig, __VA_ARGS__)
  // A function-local static: built on the first call, and the returned span stays valid
  // afterwards.
  static const Tunable rows[] = {KELVARO_BAND_FIELDS(KELVARO_BAND_ROW)};
#undef KELVARO_BAND_ROW
  return rows;
}

std::span<const Tunable> LevelTableReader::GroupRows() {
#define KELVARO_GROUP_ROW(...) KELVARO_TUNABLE_RECORD_ROW(StackConfig, __VA_ARGS__)
  // The two field lists stand side by side without a comma because each row has to bring its own.
  static const Tunable rows[] = {KELVARO_GROUP_FIELDS(KELVARO_GROUP_ROW)
                                     KELVARO_GROUP_PUBLIC_FIELDS(KELVARO_GROUP_ROW)};
#undef KELVARO_GROUP_ROW
  return rows;
}

std::span<const Tunable> BandRegistry() { return LevelTableReader::BandRows(); }
std::span<const Tunable> GroupRegistry() { return LevelTableReader::GroupRows(); }

// The shape is settled before the deadly indices, which are checked against its segment count.
// When stackType is omitted, they are checked against the record's default shape.
StackConfig LevelTableReader::Group(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, fmt::format("expected a ring group (an object), got {}", TypeName(j)));
  // A new key has to be added to this list as well as to the code or registry that reads it.
  RequireKnownKeys(j, path,
                   {"minStackNumber", "maxStackNumber", "stackType", "stackColor", "firstStackAngle",
                    "rotationChangeAmount", "isAlternateDeadlyPart", "listIndexOfDeadlyPart"});
  StackConfig c;
  ReadFields(j, path, GroupRows(), &c);
  // Runs on the filled record, so defaults take part: a minimum given alone still has to fit the
  // default maximum. Equal values pass.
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
  if (const Json* v = Find(j, "listIndexOfDeadlyPart")) {
    const std::string p = Key(path, "listIndexOfDeadlyPart");
    if (!v->is_array()) Fail(p, fmt::format("expected a list of segment indices, got {}", TypeName(*v)));
    const int segments = SegmentCountOf(c.stackType);
    for (std::size_t i = 0; i < v->size(); ++i) {
      const std::string ip = Index(p, i);
      if (!(*v)[i].is_number_integer())
        Fail(ip, fmt::format("expected a segment index, got {}", TypeName((*v)[i])));
      // Kept in 64 bits until the range test is done: 4294967296 narrowed to a 32-bit int first
      // would become 0 and pass as a real segment.
      const auto index = (*v)[i].get<int64_t>();
      if (index < 0 || index >= segments)
        Fail(ip, fmt::format("segment {} does not exist on {} (its segments are 0 to {})", index,
                             ToString(c.stackType), segments - 1));
      const int n = static_cast<int>(index);
      // Refusing repeats makes the list's size the number of distinct deadly segments, which the
      // all-deadly test after the loop depends on.
      if (std::find(c.listIndexOfDeadlyPart.begin(), c.listIndexOfDeadlyPart.end(), n) !=
          c.listIndexOfDeadlyPart.end())
        Fail(ip, fmt::format("segment {} is listed twice", n));
      c.listIndexOfDeadlyPart.push_back(n);
    }
    // Indices are distinct and in range here, so a full count means every segment: 0, 1, 2, 3 on
    // STACK_4_PARTS fails, while any three of them pass. An empty list passes too.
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
  ReadFields(j, path, BandRows(), &b);
  // Looks in the JSON, not the record, because the record holds a maxLevel of 10 by default and
  // cannot tell whether one was written.
  if (b.openEnded && Find(j, "maxLevel"))
    Fail(Key(path, "maxLevel"), "an open-ended band has no maxLevel: give one or the other");
  // Replaces the default that an omitted maxLevel leaves in the record.
  if (b.openEnded) b.maxLevel = kIntMax;
  // The upper end is exclusive, so 5 to 5 would hold no level. An omitted maxLevel counts as 10: a
  // closed band with only minLevel 12 fails here.
  if (!b.openEnded && b.maxLevel <= b.minLevel)
    Fail(Key(path, "maxLevel"),
         fmt::format("maxLevel {} must be above minLevel {} (maxLevel is not part of the band)", b.maxLevel,
                     b.minLevel));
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
    // ListStackConfigElement could otherwise draw this recipe and return no groups at all.
    if (recipe.empty()) Fail(p, "a recipe needs at least one ring group");
    LevelConfig::StacksConfigList list;
    for (std::size_t g = 0; g < recipe.size(); ++g)
      list.listStackConfig.push_back(Group(recipe[g], Index(p, g)));
    b.stacksConfigList.push_back(std::move(list));
  }
  return b;
}

// Sweeps the bands upwards as half-open intervals. Overlaps are allowed, gaps are not: with bands
// 1 to 5 and 8 to open end, next moves from 1 to 5, the second band starts above it, and level 5
// is reported.
void LevelTableReader::CheckCoverage(const LevelTable& table) {
  struct Span {
    int64_t lo, hi;  // [lo, hi)
  };
  std::vector<Span> spans;
  // An open-ended band ends one past the largest int, so that it covers that level as well. The
  // sum does not fit an int, hence the 64-bit bounds.
  for (const LevelConfig& b : table)
    spans.push_back(
        {b.minLevel, b.openEnded ? int64_t{std::numeric_limits<int>::max()} + 1 : int64_t{b.maxLevel}});
  // Sorts the copied bounds only; the table keeps its file order, which decides the band where
  // several contain a level.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.lo < c.lo; });
  int64_t next = kFirstLevel;  // the lowest level not yet known to be covered
  const int64_t end = int64_t{std::numeric_limits<int>::max()} + 1;
  for (const Span& s : spans) {
    if (s.lo > next) break;
    // The maximum keeps a band nested in an earlier one from pulling next back: after 1 to 20, a
    // band 5 to 10 leaves it at 20.
    next = std::max(next, s.hi);
  }
  if (next < end) {
    // True when closed bands reach up to a maxLevel of the largest int, which leaves out just that
    // level. A table ending at 50 gets the general message, for level 50.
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
  // Bands are appended in file order, and the index in the path tells the designer which one a
  // message means.
  for (std::size_t i = 0; i < bands->size(); ++i) table.push_back(Band((*bands)[i], Index("bands", i)));
  CheckCoverage(table);
  return table;
}

// The table leaves the callback through the captured optional. A failed Parse returns nullopt
// whatever that optional holds, so no partly checked table gets out.
std::optional<LevelTable> LevelTableLoader::LoadText(std::string_view text, std::string_view fileName,
                                                     DataError& error) {
  std::optional<LevelTable> table;
  if (!json_data::Parse(text, fileName, error,
                        [&table](const Json& root) { table = LevelTableReader::Table(root); }))
    return std::nullopt;
  return table;
}

// A read failure and a content failure both come back as nullopt with the same error object passed
// along.
std::optional<LevelTable> LevelTableLoader::LoadFile(const std::filesystem::path& file, DataError& error) {
  std::string text;
  if (!json_data::ReadFile(file, text, error)) return std::nullopt;
  return LoadText(text, file.string(), error);
}

}  // namespace Kelvaro
