// The "ads" object of settings.json: what it gives the advertising service, and the one
// message a broken entry refuses to start with.
#include "game/scenes/ads_settings.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::AdsMode;

// The "share" object holds a key the ads settings don't know and must still pass: unknown keys are
// refused only inside "ads".
TEST(AdsSettingsTest, ReadsGameIdTestModeAndModeAndLeavesOtherObjectsAlone) {
  Kelvaro::DataError error;
  const auto s = game::ParseAdsSettings(
      R"({"share": {"x": 1}, "ads": {"gameId": "1234567", "testMode": true, "mode": "skip"}})",
      "settings.json", error);
  ASSERT_TRUE(s) << error.Message();
  EXPECT_EQ(s->gameId, "1234567");
  EXPECT_TRUE(s->testMode);
  EXPECT_EQ(s->mode, AdsMode::Skip);
}

// Absence is not an error: a path that doesn't exist and a document without "ads" both give a
// result, with the same game id. That default id must not be empty, since an empty one is refused
// when written out.
TEST(AdsSettingsTest, AMissingFileOrObjectKeepsTheDefaults) {
  Kelvaro::DataError error;
  const auto none = game::LoadAdsSettings(std::filesystem::path("/nonexistent/settings.json"), error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->mode, AdsMode::House);
  EXPECT_FALSE(none->testMode);
  EXPECT_FALSE(none->gameId.empty());
  const auto empty = game::ParseAdsSettings("{}", "settings.json", error);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->gameId, none->gameId);
}

// One faulty document and where its error must point. The path is dotted from the top of the
// document, or "(root)" when the text can't be parsed at all.
struct Broken {
  const char* json;
  const char* path;
  const char* problem;  // a piece of the message
};

class BrokenAdsSettingsTest : public ::testing::TestWithParam<Broken> {};

// A refused document gives no settings and fills in the error. The file name is just the one
// passed in, as the JSON comes from a string. The problem is matched as a substring, so its
// wording may grow around the expected piece.
TEST_P(BrokenAdsSettingsTest, GivesOneMessageNamingFilePathAndProblem) {
  Kelvaro::DataError error;
  EXPECT_FALSE(game::ParseAdsSettings(GetParam().json, "settings.json", error));
  EXPECT_EQ(error.file, "settings.json");
  EXPECT_EQ(error.path, GetParam().path);
  EXPECT_NE(error.problem.find(GetParam().problem), std::string::npos) << error.Message();
}

// Values are not converted: a numeric gameId is refused, not turned into text. A misspelt key is
// reported under its own name, and an empty array is refused where a missing "ads" would be
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenAdsSettingsTest,
    ::testing::Values(Broken{R"({"ads": {"mode": "loud"}})", "ads.mode", "unknown mode 'loud'"},
                      Broken{R"({"ads": {"mode": 3}})", "ads.mode", "expected a string"},
                      Broken{R"({"ads": {"testMode": "yes"}})", "ads.testMode", "expected true or false"},
                      Broken{R"({"ads": {"gameId": 1234567}})", "ads.gameId", "expected a string"},
                      Broken{R"({"ads": {"gameId": ""}})", "ads.gameId", "must not be empty"},
                      Broken{R"({"ads": {"mdoe": "house"}})", "ads.mdoe", "unknown key"},
                      Broken{R"({"ads": []})", "ads", "expected an object"},
                      Broken{R"({"ads": )", "(root)", "not valid JSON"}));

}  // namespace
