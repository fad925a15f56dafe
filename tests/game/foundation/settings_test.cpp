// The settings file's reader: the shipped file, and one message naming the file, the value's
// path and the problem for each kind of broken file.
#include "game/foundation/settings.h"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

#ifndef VORLINTZ_SOURCE_DATA_DIR
#error "VORLINTZ_SOURCE_DATA_DIR must name the repository's data folder"
#endif

namespace {

using Kelvaro::DataError;

// Loads the raw text so that a case can change one thing in otherwise good data. A failed read
// only records a test failure here, since gtest's ASSERT macros need a function returning void;
// the text is returned either way.
std::string ShippedText() {
  std::string text;
  DataError error;
  EXPECT_TRUE(Kelvaro::json_data::ReadFile(VORLINTZ_SOURCE_DATA_DIR "/settings.json", text, error))
      << error.Message();
  return text;
}

TEST(SettingsTest, TheShippedFileStatesEverySetting) {
  DataError error;
  const auto s = game::LoadSettings(VORLINTZ_SOURCE_DATA_DIR "/settings.json", error);
  ASSERT_TRUE(s.has_value()) << error.Message();
  EXPECT_FALSE(s->ads.testMode) << "the shipped game serves real videos";
  EXPECT_EQ(s->store.link.find("https://"), 0u);
  EXPECT_NE(s->store.link.find(s->store.packageId), std::string::npos) << "the store link names the package";
  const GPGSIds& ids = s->gameServices;
  // A set drops duplicates, so two settings sharing one id would leave 5 entries instead of 6.
  const std::set<std::string> distinct{
      ids.achievement_champ_player,   ids.achievement_mind_blowing_player,  ids.achievement_fantastic_player,
      ids.achievement_amazing_player, ids.achievement_extraordinary_player, ids.leaderboard_highest_level};
  EXPECT_EQ(distinct.size(), 6u) << "each achievement and the leaderboard has its own id";
}

// Starts from the shipped text because the reader refuses a file with a section missing; only the
// ads section differs from what ships.
TEST(SettingsTest, ReadsTheAdvertisingAccountAndTheDesktopNetwork) {
  auto j = nlohmann::json::parse(ShippedText());
  // The assignment replaces the whole section rather than merging into it, so all three keys have
  // to be given here.
  j["ads"] = {{"gameId", "1234567"}, {"testMode", true}, {"mode", "skip"}};
  DataError error;
  const auto s = game::ParseSettings(j.dump(), "settings.json", error);
  ASSERT_TRUE(s.has_value()) << error.Message();
  EXPECT_EQ(s->ads.gameId, "1234567");
  EXPECT_TRUE(s->ads.testMode);
  EXPECT_EQ(s->ads.mode, platform::AdsMode::Skip);
}

// An empty text is a legal value for this key, unlike ads.gameId and the leaderboard id, whose
// empty texts are refused in kBad.
TEST(SettingsTest, AnEmptyPictureIsAllowed) {
  auto j = nlohmann::json::parse(ShippedText());
  j["share"]["pictureUrl"] = "";
  DataError error;
  const auto s = game::ParseSettings(j.dump(), "settings.json", error);
  ASSERT_TRUE(s.has_value()) << error.Message();
  EXPECT_TRUE(s->share.pictureUrl.empty());
}

// One edit to the shipped file together with the exact message it must produce.
struct BadCase {
  const char* name;
  const char* pointer;   // JSON pointer into the shipped file
  nlohmann::json value;  // null with remove: the member is taken out
  // When false, value is written at the pointer, which also adds a key the file does not have,
  // such as /ads/mdoe.
  bool remove;
  std::string message;
};

// Each row breaks a single thing, so the expected message cannot depend on which of several faults
// is found first. The path in the message is the pointer with dots: /ads/gameId becomes
// ads.gameId. Rows with a new key, such as /app/link, check that unknown names are refused and the
// known ones listed.
const BadCase kBad[] = {
    {"MissingValue", "/ads/gameId", nullptr, true,
     "settings.json: ads.gameId: missing: this file states every value"},
    {"MissingSection", "/gameServices", nullptr, true,
     "settings.json: gameServices: missing: this file states every value"},
    {"EmptyId", "/gameServices/leaderboard_highest_level", "", false,
     "settings.json: gameServices.leaderboard_highest_level: a text of 0 characters is out of range (must be "
     "from 1 to 200 characters)"},
    {"NotALink", "/store/link", "market://details?id=x", false,
     "settings.json: store.link: expected a web link such as \"https://example.com/page\", got "
     "\"market://details?id=x\""},
    {"LinkWithSpace", "/share/twitterAddress", "https://twitter.com/intent tweet", false,
     "settings.json: share.twitterAddress: expected a web link such as \"https://example.com/page\", got "
     "\"https://twitter.com/intent tweet\""},
    {"UnknownMode", "/ads/mode", "loud", false,
     "settings.json: ads.mode: unknown mode 'loud' (one of house, none, fail, skip, finish, instant)"},
    {"ModeNotText", "/ads/mode", 3, false, "settings.json: ads.mode: expected a text, got an integer"},
    {"EmptyGameId", "/ads/gameId", "", false,
     "settings.json: ads.gameId: a text of 0 characters is out of range (must be from 1 to 200 characters)"},
    {"AdsNotAnObject", "/ads", nlohmann::json::array(), false,
     "settings.json: ads: expected an object, got an array"},
    {"TestModeNotBool", "/ads/testMode", "no", false,
     "settings.json: ads.testMode: expected true or false, got a string"},
    {"IdNotText", "/store/packageId", 12, false,
     "settings.json: store.packageId: expected a text, got an integer"},
    {"AdsTypo", "/ads/mdoe", "house", false,
     "settings.json: ads.mdoe: unknown key (a typo?); known keys here: gameId, testMode, mode"},
    {"UnknownKey", "/app/link", "https://example.com", false,
     "settings.json: app.link: unknown key (a typo?); known keys here: url"},
    {"UnknownSection", "/adverts", nlohmann::json::object(), false,
     "settings.json: adverts: unknown key (a typo?); known keys here: ads, store, app, share, gameServices"},
};

class BadSettingsTest : public ::testing::TestWithParam<BadCase> {};

// The shipped text is parsed afresh for each row, so no edit carries over to the next. The edited
// tree is dumped back to text and goes through the same ParseSettings as a real file.
TEST_P(BadSettingsTest, GivesOneMessageNamingFilePathAndProblem) {
  auto j = nlohmann::json::parse(ShippedText());
  const nlohmann::json::json_pointer at(GetParam().pointer);
  // Erasing needs the parent object and the last key: /ads/gameId erases gameId from ads, and
  // /gameServices erases from the root.
  if (GetParam().remove)
    j[at.parent_pointer()].erase(at.back());
  else
    j[at] = GetParam().value;
  DataError error;
  EXPECT_FALSE(game::ParseSettings(j.dump(), "settings.json", error).has_value());
  // The whole message is compared, so a change of wording in the reader has to be made in kBad
  // too.
  EXPECT_EQ(error.Message(), GetParam().message);
}

// The row's name becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadSettingsTest, ::testing::ValuesIn(kBad),
                         [](const auto& c) { return std::string(c.param.name); });

// With no value to point at, the message has (file) where the path of a value would stand.
TEST(SettingsTest, AMissingFileIsRefusedLikeTheOtherDataFiles) {
  DataError error;
  EXPECT_FALSE(game::LoadSettings("/nonexistent/settings.json", error).has_value());
  EXPECT_EQ(error.Message(), "/nonexistent/settings.json: (file): cannot be opened (missing or unreadable)");
}

// The number is met while the text is being read, so it is reported before the missing sections or
// the wrong type of testMode. Column 22, counted from 1, is the minus sign.
TEST(SettingsTest, ANumberTooLargeIsRefusedWithItsPlace) {
  DataError error;
  EXPECT_FALSE(game::ParseSettings("{\"ads\": {\"testMode\": -1e999}}", "settings.json", error).has_value());
  EXPECT_EQ(error.Message(), "settings.json: (root): a number too large to read at line 1, column 22");
}

}  // namespace
