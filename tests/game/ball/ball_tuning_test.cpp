// The ball's tuning values: defaults when left out, and one clear message naming the value
// when one is wrong.
#include "game/ball/ball_tuning.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(BallTuning, SectionsLeftOutKeepTheDefaults) {
  Kelvaro::DataError error;
  // The text has a section, but none of the ball's own, so this also shows that "ingame" is
  // accepted here and leaves the ball's values alone.
  const auto t = game::ParseBallTuning(R"({"ingame": {"stackSpace": 2}})", "tuning.json", error);
  ASSERT_TRUE(t.has_value()) << error.Message();
  const game::BallTuning defaults;
  // Literals pin the default itself, so changing it in the struct fails here; fallDownVelocity is
  // only compared with a default-built struct and may change freely.
  EXPECT_EQ(t->jumpUpVelocity, 15.0f);
  EXPECT_EQ(t->fallDownVelocity, defaults.fallDownVelocity);
  EXPECT_EQ(t->immortalModeTime, 3.0f);
  EXPECT_EQ(t->timeCountToEnableImmortalMode, 0.5f);
  EXPECT_EQ(t->smoothTime, 0.2f);
}

TEST(BallTuning, ValuesGivenOverrideTheDefaults) {
  Kelvaro::DataError error;
  // Values from three sections end up in one flat struct, and a three-number array becomes a
  // vector.
  const auto t = game::ParseBallTuning(
      R"({"ball": {"jumpUpVelocity": 12, "fallDownVelocity": -30, "isTestImmortal": true, "startOffset": [0, 3, -1]},
          "camera": {"smoothTime": 0.35}, "effects": {"splashSize": 1.2}})",
      "tuning.json", error);
  ASSERT_TRUE(t.has_value()) << error.Message();
  EXPECT_EQ(t->jumpUpVelocity, 12.0f);
  EXPECT_EQ(t->fallDownVelocity, -30.0f);
  EXPECT_TRUE(t->isTestImmortal);
  EXPECT_EQ(t->startOffset, glm::vec3(0.0f, 3.0f, -1.0f));
  EXPECT_EQ(t->smoothTime, 0.35f);
  EXPECT_EQ(t->splashSize, 1.2f);
}

// One refused text and the error it must give. The name becomes the test's suffix, so it must be
// unique and use only letters and digits.
struct BadCase {
  const char* name;
  const char* json;
  // Section and key joined by a dot, the section alone when it has the wrong type, or "(root)"
  // when the text cannot be parsed at all.
  const char* path;
  const char* words;  // part of the problem's text
};

class BadTuningTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTuningTest, IsRefusedWithTheValuesPath) {
  Kelvaro::DataError error;
  EXPECT_FALSE(game::ParseBallTuning(GetParam().json, "tuning.json", error).has_value());
  EXPECT_EQ(error.file, "tuning.json");
  EXPECT_EQ(error.path, GetParam().path) << error.Message();
  // Matches a fragment, so a message can be reworded as long as it keeps the telling words.
  EXPECT_NE(error.problem.find(GetParam().words), std::string::npos) << error.Message();
}

// Some cases break a rule between two values. A fall of -10 is negative, as required, but slower
// than a jump of 15; the error sits on fallDownVelocity and its text names jumpUpVelocity. Crossed
// scales work alike: the path is minScale and the text names maxScale.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTuningTest,
    ::testing::Values(
        BadCase{"PositiveFall", R"({"ball": {"fallDownVelocity": 20}})", "ball.fallDownVelocity", "negative"},
        BadCase{"FallSlowerThanJump", R"({"ball": {"jumpUpVelocity": 15, "fallDownVelocity": -10}})",
                "ball.fallDownVelocity", "jumpUpVelocity"},
        BadCase{"Typo", R"({"ball": {"jumpUpVelocty": 15}})", "ball.jumpUpVelocty", "unknown key"},
        BadCase{"NotANumber", R"({"camera": {"smoothTime": "fast"}})", "camera.smoothTime",
                "expected a number"},
        BadCase{"ZeroTime", R"({"ball": {"immortalModeTime": 0}})", "ball.immortalModeTime", "above 0"},
        BadCase{"ShortVector", R"({"camera": {"offset": [0, 5]}})", "camera.offset", "three numbers"},
        BadCase{"ScalesCrossed", R"({"ball": {"minScale": 1.5, "maxScale": 1.2}})", "ball.minScale",
                "maxScale"},
        BadCase{"SectionNotAnObject", R"({"effects": 3})", "effects", "expected an object"},
        BadCase{"BrokenJson", "{\"ball\": {", "(root)", "not valid JSON"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
