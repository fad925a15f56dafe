// The tuning file's reader: defaults when left out, values given override them, and one
// message naming the file, the value's path and the problem when one is wrong.
#include "game/foundation/tuning.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Kelvaro::DataError;

// One value is given and the rest are compared with a default-built Tuning instead of literals, so
// changing a default does not break this case.
TEST(TuningTest, SectionsAndValuesLeftOutKeepTheDefaults) {
  DataError error;
  const auto t = game::ParseTuning(R"({"ingame": {"stackSpace": 2.5}})", "tuning.json", error);
  ASSERT_TRUE(t.has_value()) << error.Message();
  const game::Tuning defaults;
  EXPECT_EQ(t->ingame.stackSpace, 2.5f);
  EXPECT_EQ(t->ingame.testingLevel, defaults.ingame.testingLevel);
  EXPECT_EQ(t->ingame.reviveWaitTime, defaults.ingame.reviveWaitTime);
  EXPECT_EQ(t->ingame.stackZPosition, defaults.ingame.stackZPosition);
  EXPECT_EQ(t->ingame.firstStackYPosition, defaults.ingame.firstStackYPosition);
  EXPECT_EQ(t->ball.jumpUpVelocity, defaults.ball.jumpUpVelocity);
  EXPECT_EQ(t->ball.fallDownVelocity, defaults.ball.fallDownVelocity);
  EXPECT_EQ(t->ball.immortalModeTime, defaults.ball.immortalModeTime);
  EXPECT_EQ(t->ball.startOffset, defaults.ball.startOffset);
  EXPECT_EQ(t->ball.smoothTime, defaults.ball.smoothTime);
}

// The sections of the file do not match the structs one to one: camera and effects values are
// stored in ball, and camera.offset becomes cameraOffset.
TEST(TuningTest, ValuesGivenOverrideTheDefaults) {
  DataError error;
  // The pair of velocities has to be consistent as well: -30 is larger in magnitude than 12, so
  // the falling speed passes the check that FallSlowerThanJump fails.
  const auto t = game::ParseTuning(
      R"({"ball": {"jumpUpVelocity": 12, "fallDownVelocity": -30, "isTestImmortal": true, "startOffset": [0, 3, -1]},
          "camera": {"smoothTime": 0.35, "offset": [1, 2, 3]}, "effects": {"splashSize": 1.2},
          "ingame": {"testingLevel": 7}})",
      "tuning.json", error);
  ASSERT_TRUE(t.has_value()) << error.Message();
  // The file says 12 without a fraction; an integer is accepted where a float is wanted, though
  // not the other way round (TestingLevelFraction).
  EXPECT_EQ(t->ball.jumpUpVelocity, 12.0f);
  EXPECT_EQ(t->ball.fallDownVelocity, -30.0f);
  EXPECT_TRUE(t->ball.isTestImmortal);
  EXPECT_EQ(t->ball.startOffset, glm::vec3(0.0f, 3.0f, -1.0f));
  EXPECT_EQ(t->ball.smoothTime, 0.35f);
  EXPECT_EQ(t->ball.cameraOffset, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(t->ball.splashSize, 1.2f);
  EXPECT_EQ(t->ingame.testingLevel, 7);
}

// A whole tuning text and the exact message it must give. No edit of a shipped file is needed
// here, since whatever a text leaves out takes its default.
struct BadCase {
  const char* name;
  std::string json;
  std::string message;
};

// The rows run from broken text to wrong shape, type and range, then to values that clash with
// each other. Lines and columns count from 1: in NotJson column 12 is the closing brace, and in
// BrokenJson column 11 is one past the 10 characters of the text. An array index counts from 0, so
// the 500 in [0, 500, 1] is reported as camera.offset[1]. Limits given as "above 0" exclude 0
// itself, which ZeroSpace and ZeroTime try. In the last row each scale is compared with the other:
// 1.5 against 1.2.
const BadCase kBad[] = {
    {"NotJson", "{\"ingame\": }", "tuning.json: (root): not valid JSON at line 1, column 12"},
    {"BrokenJson", "{\"ball\": {", "tuning.json: (root): not valid JSON at line 1, column 11"},
    // nlohmann throws out_of_range, not parse_error, for a number beyond a double.
    {"NumberTooLarge", "{\"ball\": {\n \"radius\": 1e999}}",
     "tuning.json: (root): a number too large to read at line 2, column 12"},
    {"RootNotObject", "3", "tuning.json: (root): expected an object, got an integer"},
    {"UnknownSection", R"({"balls": {}})",
     "tuning.json: balls: unknown key (a typo?); known keys here: ingame, ball, camera, effects"},
    {"SectionNotAnObject", R"({"effects": 3})", "tuning.json: effects: expected an object, got an integer"},
    {"IngameNotObject", R"({"ingame": []})", "tuning.json: ingame: expected an object, got an array"},
    {"Typo", R"({"ingame": {"stackSpacing": 2}})",
     "tuning.json: ingame.stackSpacing: unknown key (a typo?); known keys here: testingLevel, "
     "reviveWaitTime, "
     "stackXPosition, stackZPosition, firstStackYPosition, stackSpace, pillarYPosition"},
    {"BallTypo", R"({"ball": {"jumpUpVelocty": 15}})",
     "tuning.json: ball.jumpUpVelocty: unknown key (a typo?); known keys here: jumpUpVelocity, "
     "fallDownVelocity, minScale, maxScale, scalingFactor, timeCountToEnableImmortalMode, immortalModeTime, "
     "isTestImmortal, radius, startOffset"},
    {"SpaceNotNumber", R"({"ingame": {"stackSpace": "2"}})",
     "tuning.json: ingame.stackSpace: expected a number, got a string"},
    {"NotANumber", R"({"camera": {"smoothTime": "fast"}})",
     "tuning.json: camera.smoothTime: expected a number, got a string"},
    // One fault, one wording, whichever section it is in.
    {"ZeroSpace", R"({"ingame": {"stackSpace": 0}})",
     "tuning.json: ingame.stackSpace: 0 is out of range (must be above 0 and at most 20)"},
    {"ZeroTime", R"({"ball": {"immortalModeTime": 0}})",
     "tuning.json: ball.immortalModeTime: 0 is out of range (must be above 0 and at most 60)"},
    {"NegativeTestingLevel", R"({"ingame": {"testingLevel": -3}})",
     "tuning.json: ingame.testingLevel: -3 is out of range (must be from 0 to 2147483647)"},
    {"TestingLevelFraction", R"({"ingame": {"testingLevel": 1.5}})",
     "tuning.json: ingame.testingLevel: expected an integer, got a number with a fraction"},
    {"FarPosition", R"({"ingame": {"stackZPosition": 5000}})",
     "tuning.json: ingame.stackZPosition: 5000 is out of range (must be from -1000 to 1000)"},
    {"ShortVector", R"({"camera": {"offset": [0, 5]}})",
     "tuning.json: camera.offset: expected an array of three numbers [x, y, z], got an array"},
    {"FarCoordinate", R"({"camera": {"offset": [0, 500, 1]}})",
     "tuning.json: camera.offset[1]: 500 is out of range (must be from -100 to 100)"},
    {"SwitchNotBool", R"({"ball": {"isTestImmortal": 1}})",
     "tuning.json: ball.isTestImmortal: expected true or false, got an integer"},
    {"PositiveFall", R"({"ball": {"fallDownVelocity": 20}})",
     "tuning.json: ball.fallDownVelocity: 20 must be negative: it is the falling speed"},
    {"FallSlowerThanJump", R"({"ball": {"jumpUpVelocity": 15, "fallDownVelocity": -10}})",
     "tuning.json: ball.fallDownVelocity: -10 is smaller in magnitude than jumpUpVelocity 15: every bounce "
     "would be cut to 10"},
    {"ScalesCrossed", R"({"ball": {"minScale": 1.5, "maxScale": 1.2}})",
     "tuning.json: ball.minScale: 1.5 is above maxScale 1.2"},
};

// Adds no state; it exists so that the rows of kBad can be passed in as parameters.
class BadTuningTest : public ::testing::TestWithParam<BadCase> {};

// A refused text has to give no Tuning at all, not one partly filled, and the message has to match
// to the letter. The name passed in is only used as the message's prefix, as no file is opened
// here.
TEST_P(BadTuningTest, GivesOneMessageNamingFilePathAndProblem) {
  DataError error;
  EXPECT_FALSE(game::ParseTuning(GetParam().json, "tuning.json", error).has_value());
  EXPECT_EQ(error.Message(), GetParam().message);
}

// Each row is reported under its own name, so a failure shows which text was at fault. Names must
// stay unique within kBad.
INSTANTIATE_TEST_SUITE_P(Cases, BadTuningTest, ::testing::ValuesIn(kBad),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
