// The band table's loader: defaults, every kind of broken file with its message, and the game's
// own data files.
#include "game/level/level_table_loader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/color_contrast.h"
#include "game/scenes/game_data.h"

#ifndef VORLINTZ_SOURCE_DATA_DIR
#error "VORLINTZ_SOURCE_DATA_DIR must name the repository's data folder"
#endif

namespace {

using Kelvaro::DataError;
using Kelvaro::LevelConfig;
using Kelvaro::LevelTable;
using Kelvaro::LevelTableLoader;
using Kelvaro::StackConfig;
using Kelvaro::StackType;

// A band that makes a table valid on its own: every level from 1 up.
const char* kAll = R"({"minLevel": 1, "openEnded": true, "recipes": [[{}]]})";

// Joins the text as it is, without checking it, so the same helper serves valid tables and broken
// ones. Several bands are passed as one string with commas between them.
std::string Table(const std::string& bands) { return R"({"bands": [)" + bands + "]}"; }

// A failed load is recorded with the loader's own message, and the caller gets an empty table. The
// expectation does not end the test by itself.
LevelTable Load(const std::string& json) {
  DataError error;
  auto table = LevelTableLoader::LoadText(json, "levels.json", error);
  EXPECT_TRUE(table) << error.Message();
  return table ? *table : LevelTable{};
}

TEST(LevelTableLoaderTest, OmittedValuesTakeTheRecordDefaults) {
  // `kAll` gives just the level range and one empty ring group, so the other values read below
  // come from the defaults.
  const LevelTable table = Load(Table(kAll));
  ASSERT_EQ(table.size(), 1u);
  const LevelConfig& band = table[0];
  EXPECT_EQ(band.PlayerColor(), glm::vec4(1.0f));
  EXPECT_EQ(band.DeadlyPartColor(), glm::vec4(1.0f));
  EXPECT_EQ(band.BackgroundTopColor(), glm::vec4(1.0f));
  EXPECT_EQ(band.BackgroundBottomColor(), glm::vec4(1.0f));
  // Opaque blue, unlike the other colours, which default to white.
  EXPECT_EQ(band.HudColor(), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(band.MinCenterPillarRotatingSpeed(), 30.0f);
  EXPECT_EQ(band.MaxCenterPillarRotatingSpeed(), 100.0f);
  EXPECT_EQ(band.MinCenterPillarRotatingTime(), 30.0f);
  EXPECT_EQ(band.MaxCenterPillarRotatingTime(), 60.0f);

  const StackConfig& group = band.Recipes()[0].listStackConfig[0];
  EXPECT_EQ(group.MinStackNumber(), 20);
  EXPECT_EQ(group.MaxStackNumber(), 20);
  // Other tests lean on this default: a group that names no shape has segments 0 to 7, which is
  // why DeadlyIndexNotOnTheShape is told that segment 9 does not exist on STACK_8_PARTS.
  EXPECT_EQ(group.StackType(), StackType::STACK_8_PARTS);
  EXPECT_EQ(group.StackColor(), glm::vec4(1.0f));
  EXPECT_EQ(group.FirstStackAngle(), 0.0f);
  EXPECT_EQ(group.RotationChangeAmount(), 2);
  EXPECT_FALSE(group.isAlternateDeadlyPart);
  EXPECT_TRUE(group.ListIndexOfDeadlyPart().empty());
}

TEST(LevelTableLoaderTest, ADefaultBandCoversLevelsZeroToNine) {
  // The default band ends before level 10, so on its own it would leave later levels uncovered and
  // the table would be refused. `kAll` fills the rest, and the overlap on levels 1 to 9 is
  // allowed.
  const LevelTable table = Load(Table(std::string(R"({"recipes": [[{}]]}, )") + kAll));
  EXPECT_EQ(table[0].MinLevel(), 0);
  // The maximum is exclusive: 10 means that level 9 is the last one in the band.
  EXPECT_EQ(table[0].MaxLevel(), 10);
  EXPECT_TRUE(table[0].Contains(0));
  EXPECT_TRUE(table[0].Contains(9));
  EXPECT_FALSE(table[0].Contains(10));
}

TEST(LevelTableLoaderTest, AnOpenEndedBandHasNoUpperBound) {
  const LevelTable table = Load(Table(kAll));
  EXPECT_TRUE(table[0].IsOpenEnded());
  EXPECT_EQ(table[0].MaxLevel(), INT_MAX);
  // The usual exclusive comparison would reject INT_MAX, because `MaxLevel` is INT_MAX too. An
  // open-ended band therefore needs its own rule, and the NoOpenEndedBand row shows the other
  // side: a band with maxLevel 2147483647 lacks that last level.
  EXPECT_TRUE(table[0].Contains(INT_MAX));
  EXPECT_FALSE(table[0].Contains(0));
}

TEST(LevelTableLoaderTest, ReadsEveryAuthoredValue) {
  // Mixes the accepted colour forms: lists of three or four channels from 0 to 1, and hex text of
  // six or eight digits, in upper or lower case.
  const LevelTable table = Load(Table(R"({"name": "Dusk", "minLevel": 1, "openEnded": true,
      "playerColor": [0.5, 0.25, 0], "deadlyPartColor": "#102030", "backgroundTopColor": "#FF000080",
      "backgroundBottomColor": [0, 0, 1, 0.5], "hudColor": "#00ff00",
      "minCenterPillarRotatingSpeed": 40, "maxCenterPillarRotatingSpeed": 80.5,
      "minCenterPillarRotatingTime": 2.5, "maxCenterPillarRotatingTime": 4,
      "recipes": [[{"stackType": "STACK_4_PARTS_FLOWER", "minStackNumber": 3, "maxStackNumber": 7,
                    "stackColor": "#FFFFFF", "firstStackAngle": -22.5, "rotationChangeAmount": -4,
                    "isAlternateDeadlyPart": true, "listIndexOfDeadlyPart": [3, 1]}]]})"));
  const LevelConfig& b = table[0];
  EXPECT_EQ(b.Name(), "Dusk");
  // A list of three channels gets an alpha of 1. These fractions are exact in binary, so plain
  // equality works.
  EXPECT_EQ(b.PlayerColor(), glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
  // The last hex pair is blue: 0x30 is 48, and 48/255 is about 0.188. That is not exact in a
  // float, hence the tolerance.
  EXPECT_NEAR(b.DeadlyPartColor().b, 0x30 / 255.0f, 1e-6f);
  // In the eight-digit form alpha comes last: 0x80 is 128, and 128/255 is about 0.502.
  EXPECT_NEAR(b.BackgroundTopColor().a, 0x80 / 255.0f, 1e-6f);
  EXPECT_EQ(b.BackgroundBottomColor(), glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(b.HudColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(b.MaxCenterPillarRotatingSpeed(), 80.5f);
  EXPECT_EQ(b.MinCenterPillarRotatingTime(), 2.5f);
  const StackConfig& g = b.Recipes()[0].listStackConfig[0];
  EXPECT_EQ(g.StackType(), StackType::STACK_4_PARTS_FLOWER);
  EXPECT_EQ(g.MinStackNumber(), 3);
  EXPECT_EQ(g.MaxStackNumber(), 7);
  EXPECT_EQ(g.FirstStackAngle(), -22.5f);
  // The sign survives loading; a negative amount is a valid twist.
  EXPECT_EQ(g.RotationChangeAmount(), -4);
  EXPECT_TRUE(g.isAlternateDeadlyPart);
  // The indices keep the order of the file and are not sorted.
  EXPECT_EQ(g.ListIndexOfDeadlyPart(), (std::vector<int>{3, 1}));
}

// Comparing addresses also shows that the call hands out the table's own list and not a copy.
TEST(LevelTableLoaderTest, ASingleRecipeIsAlwaysPicked) {
  const LevelTable table = Load(Table(kAll));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(&table[0].ListStackConfigElement(), &table[0].Recipes()[0].listStackConfig);
}

TEST(LevelTableLoaderTest, EachReadPicksARecipeAnew) {
  const LevelTable table =
      Load(Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{}], [{}], [{}]]})"));
  // A fixed seed makes the sequence of picks the same on every run, so the test cannot fail now
  // and then by chance.
  engine::Random::Seed(3);
  std::set<const void*> picked;
  // The three recipes have equal contents, so their addresses are what tells them apart. If each
  // is equally likely, the chance that 60 picks miss one of them is below one in a billion.
  for (int i = 0; i < 60; ++i) picked.insert(&table[0].ListStackConfigElement());
  EXPECT_EQ(picked.size(), 3u);
}

// A row is one complete file and the exact text the loader must answer with. To add a check to the
// loader, add a row here that breaks that rule and leaves the others intact where possible, since
// just one message is reported.
struct BrokenCase {
  const char* name;
  // The text of the whole file, so a row can also break the root or the JSON itself. Where a row
  // omits a value, the default takes part in the check: MinAboveDefaultMax gives a minimum of 25
  // and is measured against the default maximum of 20.
  std::string json;
  // Built as file, path, problem. Indices in the path count from zero, so `bands[0].recipes[0][1]`
  // is the second ring group of the first recipe. "(root)" takes the place of the path when the
  // document as a whole is at fault.
  std::string message;
};

// Each broken file and the one message it must give.
const BrokenCase kBroken[] = {
    {"NotJson", "{\"bands\": [\n  {\"minLevel\": 1,,}\n]}",
     "levels.json: (root): not valid JSON at line 2, column 18"},
    // A number beyond a double is the JSON library's out_of_range, not a parse error.
    {"NumberTooLarge", "{\"bands\": [\n  {\"minLevel\": 1e999}]}",
     "levels.json: (root): a number too large to read at line 2, column 16"},
    {"HugeInteger", Table(R"({"minLevel": 99999999999999999999, "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands[0].minLevel: 1e+20 is out of range (must be from 0 to 2147483647)"},
    {"RootNotObject", "[1, 2]",
     "levels.json: (root): expected an object with a \"bands\" list, got an array"},
    {"NoBands", "{}", "levels.json: bands: missing: the table needs a list of bands"},
    {"EmptyBands", R"({"bands": []})", "levels.json: bands: the table needs at least one band"},
    {"UnknownRootKey", R"({"bands": [], "levels": 3})",
     "levels.json: levels: unknown key (a typo?); known keys here: bands"},
    {"BandNotObject", Table("3"), "levels.json: bands[0]: expected a band (an object), got an integer"},
    {"TypoInBand", Table(R"({"minLevel": 1, "openEnded": true, "maxLevl": 5, "recipes": [[{}]]})"),
     "levels.json: bands[0].maxLevl: unknown key (a typo?); known keys here: name, minLevel, maxLevel, "
     "openEnded, "
     "playerColor, deadlyPartColor, backgroundTopColor, backgroundBottomColor, hudColor, "
     "minCenterPillarRotatingSpeed, maxCenterPillarRotatingSpeed, minCenterPillarRotatingTime, "
     "maxCenterPillarRotatingTime, recipes"},
    {"MinLevelNotInteger", Table(R"({"minLevel": "one", "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands[0].minLevel: expected an integer, got a string"},
    {"MinLevelFraction", Table(R"({"minLevel": 1.5, "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands[0].minLevel: expected an integer, got a number with a fraction"},
    {"NegativeMinLevel", Table(R"({"minLevel": -1, "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands[0].minLevel: -1 is out of range (must be from 0 to 2147483647)"},
    {"EmptyRange", Table(R"({"minLevel": 5, "maxLevel": 5, "recipes": [[{}]]}, )" + std::string(kAll)),
     "levels.json: bands[0].maxLevel: maxLevel 5 must be above minLevel 5 (maxLevel is not part of the "
     "band)"},
    {"OpenEndedWithMax", Table(R"({"minLevel": 1, "openEnded": true, "maxLevel": 9, "recipes": [[{}]]})"),
     "levels.json: bands[0].maxLevel: an open-ended band has no maxLevel: give one or the other"},
    {"BadColour", Table(R"({"minLevel": 1, "openEnded": true, "hudColor": "#12345", "recipes": [[{}]]})"),
     "levels.json: bands[0].hudColor: expected a colour such as \"#FFAA00\", \"#FFAA0080\" or [1, 0.67, 0, "
     "1], "
     "got \"#12345\""},
    {"BadHexDigit", Table(R"({"minLevel": 1, "openEnded": true, "hudColor": "#12345G", "recipes": [[{}]]})"),
     "levels.json: bands[0].hudColor: expected a colour such as \"#FFAA00\", \"#FFAA0080\" or [1, 0.67, 0, "
     "1], "
     "got \"#12345G\""},
    {"ColourChannelOutOfRange",
     Table(R"({"minLevel": 1, "openEnded": true, "deadlyPartColor": [0, 2, 0], "recipes": [[{}]]})"),
     "levels.json: bands[0].deadlyPartColor[1]: 2 is out of range (must be from 0 to 1)"},
    {"SpeedsOutOfOrder",
     Table(R"({"minLevel": 1, "openEnded": true, "minCenterPillarRotatingSpeed": 120, "recipes": [[{}]]})"),
     "levels.json: bands[0].minCenterPillarRotatingSpeed: minCenterPillarRotatingSpeed 120 is above "
     "maxCenterPillarRotatingSpeed 100"},
    {"ZeroPeriod",
     Table(R"({"minLevel": 1, "openEnded": true, "minCenterPillarRotatingTime": 0, "recipes": [[{}]]})"),
     "levels.json: bands[0].minCenterPillarRotatingTime: 0 is out of range (must be above 0 and at most "
     "600)"},
    {"NegativeSpeed",
     Table(R"({"minLevel": 1, "openEnded": true, "minCenterPillarRotatingSpeed": -5, "recipes": [[{}]]})"),
     "levels.json: bands[0].minCenterPillarRotatingSpeed: -5 is out of range (must be from 0 to 720)"},
    {"NoRecipes", Table(R"({"minLevel": 1, "openEnded": true})"),
     "levels.json: bands[0].recipes: missing: a band needs at least one recipe"},
    {"EmptyRecipes", Table(R"({"minLevel": 1, "openEnded": true, "recipes": []})"),
     "levels.json: bands[0].recipes: a band needs at least one recipe"},
    {"EmptyRecipe", Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{}], []]})"),
     "levels.json: bands[0].recipes[1]: a recipe needs at least one ring group"},
    {"RecipeNotList", Table(R"({"minLevel": 1, "openEnded": true, "recipes": [{}]})"),
     "levels.json: bands[0].recipes[0]: expected a recipe (a list of ring groups), got an object"},
    {"UnknownShape",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{}, {"stackType": "STACK_7_PARTS"}]]})"),
     "levels.json: bands[0].recipes[0][1].stackType: unknown shape \"STACK_7_PARTS\" (known shapes: "
     "STACK_4_PARTS, STACK_6_PARTS, STACK_8_PARTS, STACK_10_PARTS, STACK_12_PARTS, STACK_16_PARTS, "
     "STACK_4_PARTS_CIRCLE, STACK_4_PARTS_FLOWER, STACK_4_PARTS_SPIKE)"},
    {"ShapeNotText", Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"stackType": 2}]]})"),
     "levels.json: bands[0].recipes[0][0].stackType: expected a shape name, got an integer"},
    {"MinAboveMax",
     Table(
         R"({"minLevel": 1, "openEnded": true, "recipes": [[{"minStackNumber": 12, "maxStackNumber": 10}]]})"),
     "levels.json: bands[0].recipes[0][0].minStackNumber: minStackNumber 12 is above maxStackNumber 10"},
    {"MinAboveDefaultMax",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"minStackNumber": 25}]]})"),
     "levels.json: bands[0].recipes[0][0].minStackNumber: minStackNumber 25 is above maxStackNumber 20"},
    {"NoRings", Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"minStackNumber": 0}]]})"),
     "levels.json: bands[0].recipes[0][0].minStackNumber: 0 is out of range (must be from 1 to 200)"},
    {"TwistFraction",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"rotationChangeAmount": 2.5}]]})"),
     "levels.json: bands[0].recipes[0][0].rotationChangeAmount: expected an integer, got a number with a "
     "fraction"},
    {"AngleOutOfRange",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"firstStackAngle": 400}]]})"),
     "levels.json: bands[0].recipes[0][0].firstStackAngle: 400 is out of range (must be from -360 to 360)"},
    {"AlternateNotBool",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"isAlternateDeadlyPart": "yes"}]]})"),
     "levels.json: bands[0].recipes[0][0].isAlternateDeadlyPart: expected true or false, got a string"},
    {"TypoInGroup",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"stackTyp": "STACK_4_PARTS"}]]})"),
     "levels.json: bands[0].recipes[0][0].stackTyp: unknown key (a typo?); known keys here: minStackNumber, "
     "maxStackNumber, stackType, stackColor, firstStackAngle, rotationChangeAmount, isAlternateDeadlyPart, "
     "listIndexOfDeadlyPart"},
    {"DeadlyNotList",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"listIndexOfDeadlyPart": 3}]]})"),
     "levels.json: bands[0].recipes[0][0].listIndexOfDeadlyPart: expected a list of segment indices, got an "
     "integer"},
    {"DeadlyIndexNotOnTheShape",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"listIndexOfDeadlyPart": [0, 9]}]]})"),
     "levels.json: bands[0].recipes[0][0].listIndexOfDeadlyPart[1]: segment 9 does not exist on "
     "STACK_8_PARTS "
     "(its segments are 0 to 7)"},
    {"DeadlyIndexTwice",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"listIndexOfDeadlyPart": [2, 2]}]]})"),
     "levels.json: bands[0].recipes[0][0].listIndexOfDeadlyPart[1]: segment 2 is listed twice"},
    {"EverySegmentDeadly",
     Table(R"({"minLevel": 1, "openEnded": true, "recipes": [[{"stackType": "STACK_4_PARTS_SPIKE",
               "listIndexOfDeadlyPart": [0, 1, 2, 3]}]]})"),
     "levels.json: bands[0].recipes[0][0].listIndexOfDeadlyPart: every segment of STACK_4_PARTS_SPIKE is "
     "deadly: "
     "the ball could never smash through"},
    {"GapBetweenBands",
     Table(
         R"({"minLevel": 1, "maxLevel": 10, "recipes": [[{}]]}, {"minLevel": 11, "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands: level 10 is in no band: the bands must cover every level from 1 up"},
    {"FirstLevelMissing", Table(R"({"minLevel": 2, "openEnded": true, "recipes": [[{}]]})"),
     "levels.json: bands: level 1 is in no band: the bands must cover every level from 1 up"},
    {"NoOpenEndedBand", Table(R"({"minLevel": 1, "maxLevel": 2147483647, "recipes": [[{}]]})"),
     "levels.json: bands: level 2147483647 is in no band: make the last band open-ended (\"openEnded\": "
     "true)"},
};

// When a file has two faults, the order of the loader's checks decides which one is reported.
// UnknownRootKey has an empty band list as well as a stray key, and the stray key must win.
class BrokenTableTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTableTest, GivesOneMessageNamingFilePathAndProblem) {
  DataError error;
  EXPECT_FALSE(LevelTableLoader::LoadText(GetParam().json, "levels.json", error));
  // The full text is compared, so rewording a message, or adding a key or a shape to the lists
  // inside the messages, means updating the rows that quote it.
  EXPECT_EQ(error.Message(), GetParam().message);
}

// The names become parts of test names, so a new row needs a name that no other row has, without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, BrokenTableTest, ::testing::ValuesIn(kBroken),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(LevelTableLoaderTest, AMissingFileNamesItself) {
  DataError error;
  EXPECT_FALSE(LevelTableLoader::LoadFile("/nonexistent/levels.json", error));
  // The path part reads "(file)" because nothing was read that a key could point into.
  EXPECT_EQ(error.Message(), "/nonexistent/levels.json: (file): cannot be opened (missing or unreadable)");
}

TEST(LevelTableLoaderTest, OverlappingBandsAreAllowed) {
  // Levels 3 to 7 lie in both bands. Both stay in the table as written, without being merged or
  // trimmed.
  EXPECT_EQ(Load(Table(R"({"minLevel": 3, "maxLevel": 8, "recipes": [[{}]]}, )" + std::string(kAll))).size(),
            2u);
}

// ---- the game's own data ----

class GameDataTest : public ::testing::Test {
 protected:
  // A fatal failure in `SetUp` keeps GoogleTest from running the test body, so the tests below can
  // use `table()` without checking `data` for null.
  void SetUp() override {
    Kelvaro::DataError error;
    data = game::LoadGameData(VORLINTZ_SOURCE_DATA_DIR, error);
    ASSERT_NE(data, nullptr) << error.Message();
  }
  // The reference points into `data`, which the fixture holds for the whole test.
  const LevelTable& table() const { return *data->levels; }
  std::shared_ptr<const game::GameData> data;
};

TEST_F(GameDataTest, TheGamesDataFilesPassTheirChecks) {
  EXPECT_GE(table().size(), 12u);
  // The bands are expected in ascending order in the file, with the one that starts at level 1
  // first and the open-ended one last. The comparisons between neighbours further down depend on
  // that order.
  EXPECT_EQ(table().front().MinLevel(), 1);
  EXPECT_TRUE(table().back().IsOpenEnded());
  // With another value the game would play that level instead of the saved one, and completing it
  // would save no progress.
  EXPECT_EQ(data->ingame.testingLevel, 0) << "the shipped tuning must play the saved level";
}

TEST_F(GameDataTest, EveryBandOffersAtLeastThreeRecipesAndAllShapesAreUsed) {
  // Collected over all bands together: a shape may be missing from one band as long as another
  // uses it.
  std::set<StackType> shapes;
  for (const LevelConfig& band : table()) {
    EXPECT_GE(band.Recipes().size(), 3u) << band.Name();
    for (const auto& recipe : band.Recipes())
      for (const StackConfig& g : recipe.listStackConfig) shapes.insert(g.StackType());
  }
  EXPECT_EQ(shapes.size(), static_cast<std::size_t>(Kelvaro::kStackTypeCount));
}

TEST_F(GameDataTest, TheFirstLevelsAreGentle) {
  const LevelConfig& first = table().front();
  ASSERT_TRUE(first.Contains(1));
  // Checks every recipe and not a picked one, because the choice is random at run time and a
  // single deadly group could turn up in a player's first level.
  for (const auto& recipe : first.Recipes())
    for (const StackConfig& g : recipe.listStackConfig) EXPECT_TRUE(g.ListIndexOfDeadlyPart().empty());
}

TEST_F(GameDataTest, AlternateModeAppearsFromLevelFiftyInEveryBand) {
  for (const LevelConfig& band : table()) {
    bool alternate = false;
    for (const auto& recipe : band.Recipes())
      for (const StackConfig& g : recipe.listStackConfig) alternate = alternate || g.isAlternateDeadlyPart;
    // The equality works both ways. A band starting at 50 or later needs at least one alternating
    // group somewhere in its recipes, and a band starting earlier may have none, even if it
    // reaches past level 50.
    EXPECT_EQ(alternate, band.MinLevel() >= 50) << band.Name();
  }
}

// Per band: the fewest rings a recipe can build, the largest twist, the fastest pillar, and the
// share of deadly segments on rings that carry their group's list.
struct Difficulty {
  // The zeros form the baseline for the first band in `DifficultyRisesWithTheLevel`, which has no
  // band before it to be compared with.
  int rings = 0;
  int twist = 0;
  float speed = 0;
  float deadlyShare = 0;
};

// Works on the authored limits and not on built towers, so the result involves no random choice
// and is the same on every run.
Difficulty Measure(const LevelConfig& band) {
  Difficulty d;
  // A minimum search has to start high. It is set here and not in the struct, whose zero is needed
  // as the baseline of the comparison.
  d.rings = INT_MAX;
  float deadly = 0;
  int segments = 0;
  for (const auto& recipe : band.Recipes()) {
    int rings = 0;
    for (const StackConfig& g : recipe.listStackConfig) {
      // Groups of one recipe are stacked in the same tower, so their minimums add up: groups of at
      // least 10 and 15 rings make a tower of at least 25. The shortest recipe then stands for the
      // band.
      rings += g.MinStackNumber();
      // The direction does not matter for difficulty, so -4 counts as much as 4.
      d.twist = std::max(d.twist, std::abs(g.RotationChangeAmount()));
      deadly += static_cast<float>(g.ListIndexOfDeadlyPart().size());
      // Each group counts once, however many rings it builds. An eight-segment group with 2 deadly
      // segments and a four-segment group with 1 give 3/12 = 0.25.
      segments += Kelvaro::SegmentCountOf(g.StackType());
    }
    d.rings = std::min(d.rings, rings);
  }
  d.speed = band.MaxCenterPillarRotatingSpeed();
  // The divisor cannot be zero, because the loader refuses a band without recipes and a recipe
  // without groups.
  d.deadlyShare = deadly / static_cast<float>(segments);
  return d;
}

TEST_F(GameDataTest, DifficultyRisesWithTheLevel) {
  Difficulty previous;
  for (const LevelConfig& band : table()) {
    const Difficulty d = Measure(band);
    // Equal values pass, so neighbouring bands may share a ring count, twist or speed; what fails
    // is a drop.
    EXPECT_GE(d.rings, previous.rings) << band.Name();
    EXPECT_GE(d.twist, previous.twist) << band.Name();
    EXPECT_GE(d.speed, previous.speed) << band.Name();
    // The share alone may dip a little: after 0.30 a band with 0.26 passes and one with 0.24
    // fails. The slack applies to each step, so several small dips in a row would pass here.
    EXPECT_GE(d.deadlyShare + 0.05f, previous.deadlyShare) << band.Name();
    previous = d;
  }
  // Guards the overall rise that the slack above leaves open. It starts from the second band
  // because the first must have no deadly segments, and twice zero would be beaten by any share at
  // all.
  EXPECT_GT(Measure(table().back()).deadlyShare, Measure(table()[1]).deadlyShare * 2.0f);
}

TEST_F(GameDataTest, DeadlySegmentsStandOutFromNormalOnes) {
  // Every ring colour of a band against its deadly colour: a clear difference in lightness, so
  // the two read apart without relying on hue (colour-blind players, small screens in sunlight).
  constexpr float kMinContrast = 3.0f;
  // Compares each group's own ring colour with the deadly colour, which is set once for the whole
  // band. Changing that one colour therefore affects every recipe in the band.
  for (const LevelConfig& band : table())
    for (const auto& recipe : band.Recipes())
      for (const StackConfig& g : recipe.listStackConfig)
        EXPECT_GE(engine::ContrastRatio(g.StackColor(), band.DeadlyPartColor()), kMinContrast) << band.Name();
}

TEST_F(GameDataTest, NeighbouringBandsLookDifferent) {
  // Starts at 1 so that each band has a predecessor. Bands further apart may look alike, since
  // just neighbours in the table are compared.
  for (std::size_t i = 1; i < table().size(); ++i) {
    const glm::vec4 a = table()[i - 1].BackgroundTopColor();
    const glm::vec4 b = table()[i].BackgroundTopColor();
    // Straight-line distance between the colours, with alpha left out. A change of 0.1 in all
    // three channels gives about 0.173 and passes; 0.08 in each gives about 0.139 and fails.
    EXPECT_GT(glm::length(glm::vec3(a) - glm::vec3(b)), 0.15f) << table()[i].Name();
  }
}

}  // namespace
