// Game services: which achievement a completed level earns, level by level around every
// threshold; and the facade over a scripted client: sign-in at creation, reports only while
// signed in (never queued), the show operations that sign in first and open the screen
// whatever the outcome, and the level's completion reaching the leaderboard.
#include "game/services/google_play_script.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../screens/flow_fixture.h"
#include "engine/core/world.h"
#include "game/foundation/settings.h"
#include "game/level/ingame_manager.h"
#include "platform/game_services_local.h"
#include "platform/game_services_scripted.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

// The expected milestone is held as a pointer to a member, so a row names the field itself and the
// test body decides which text that field contains.
struct AchievementCase {
  int level;
  std::string GPGSIds::*achievement;  // nullptr: none
};

class AchievementTest : public ::testing::TestWithParam<AchievementCase> {};

// The five ids get five different texts, so a result taken from the wrong field cannot compare
// equal by accident.
TEST_P(AchievementTest, EachCompletedLevelEarnsAtMostOneMilestone) {
  GPGSIds ids;
  ids.achievement_champ_player = "champ";
  ids.achievement_mind_blowing_player = "mind blowing";
  ids.achievement_fantastic_player = "fantastic";
  ids.achievement_amazing_player = "amazing";
  ids.achievement_extraordinary_player = "extraordinary";
  // A null member pointer becomes an empty optional, which equals only another empty optional, so
  // "no milestone" is told apart from any id. The view points into ids, which lives until the end
  // of the body.
  const auto expected =
      GetParam().achievement ? std::optional<std::string_view>(ids.*GetParam().achievement) : std::nullopt;
  EXPECT_EQ(GooglePlayScript::AchievementForCompletedLevel(GetParam().level, ids), expected);
}

// Rows sit on both sides of a threshold: 99 earns nothing and 100 earns champ, 499 is still champ
// and 500 is mind blowing. The fourth milestone belongs to level 1200 alone, since 1201, 1300 and
// 1499 expect nothing, while the last one holds from 1500 up to INT_MAX. The level becomes the
// test's name, so a level may appear in only one row.
INSTANTIATE_TEST_SUITE_P(Levels, AchievementTest,
                         ::testing::Values(AchievementCase{1, nullptr}, AchievementCase{99, nullptr},
                                           AchievementCase{100, &GPGSIds::achievement_champ_player},
                                           AchievementCase{499, &GPGSIds::achievement_champ_player},
                                           AchievementCase{500, &GPGSIds::achievement_mind_blowing_player},
                                           AchievementCase{799, &GPGSIds::achievement_mind_blowing_player},
                                           AchievementCase{800, &GPGSIds::achievement_fantastic_player},
                                           AchievementCase{1199, &GPGSIds::achievement_fantastic_player},
                                           AchievementCase{1200, &GPGSIds::achievement_amazing_player},
                                           AchievementCase{1201, nullptr}, AchievementCase{1300, nullptr},
                                           AchievementCase{1499, nullptr},
                                           AchievementCase{1500, &GPGSIds::achievement_extraordinary_player},
                                           AchievementCase{INT_MAX,
                                                           &GPGSIds::achievement_extraordinary_player}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

}  // namespace

namespace {

using platform::GameServices;
using platform::GameServicesScripted;

// The facade passes any id through as given.
constexpr const char* kBoard = "board";
constexpr const char* kChamp = "champ";

// Keeps the recorded order and repeats, so one comparison checks which operations ran, how often
// and in what sequence.
std::vector<std::string> Ops(const GameServicesScripted& client) {
  std::vector<std::string> ops;
  for (const auto& c : client.calls()) ops.push_back(c.op);
  return ops;
}

// GameServices owns the installed client and the fixture keeps a plain pointer to it for setting
// answers and reading calls. A test that installs something else must leave that pointer alone
// afterwards.
class GooglePlayScriptTest : public ::testing::Test {
 protected:
  GooglePlayScriptTest() {
    auto owned = std::make_unique<GameServicesScripted>();
    // Taken before the move, because owned is empty once it has been handed over.
    client = owned.get();
    GameServices::Install(std::move(owned));
  }
  // The destructor body runs before the members are destroyed, so the client is uninstalled while
  // the world and its facade still exist, and the next test does not inherit it.
  ~GooglePlayScriptTest() override { GameServices::Install(nullptr); }

  // Kept out of the constructor because creating the component already asks for a sign-in: a test
  // must set signedIn, signInSucceeds or holdSignIn before calling this.
  void CreateFacade() { world.CreateNode("GooglePlayScript")->AddComponent<GooglePlayScript>(); }

  // Declared before the world and therefore destroyed after it.
  flow_test::QuietLog quiet;
  GameServicesScripted* client = nullptr;
  engine::World world;
};

TEST_F(GooglePlayScriptTest, CreationConfiguresActivatesAndSignsInOnlyWhenNeeded) {
  // Each round has a client and a world of its own, and w is destroyed at the end of the round, so
  // the second facade does not meet the first. The fixture's own world stays without a facade
  // here.
  for (const bool alreadySignedIn : {false, true}) {
    auto owned = std::make_unique<GameServicesScripted>();
    owned->signedIn = alreadySignedIn;
    GameServicesScripted* scripted = owned.get();
    GameServices::Install(std::move(owned));
    engine::World w;
    w.CreateNode("GooglePlayScript")->AddComponent<GooglePlayScript>();
    const std::vector<std::string> expected =
        alreadySignedIn ? std::vector<std::string>{"initialize", "activate"}
                        : std::vector<std::string>{"initialize", "activate", "signin"};
    EXPECT_EQ(Ops(*scripted), expected) << "signed in before: " << alreadySignedIn;
    EXPECT_NE(GooglePlayScript::Instance(), nullptr);
  }
}

TEST_F(GooglePlayScriptTest, SignedOutReportsAreDroppedAndALaterSignInDoesNotSendThem) {
  // Makes the sign-in asked at creation fail, which leaves the facade signed out for the two
  // reports below.
  client->signInSucceeds = false;
  CreateFacade();
  GooglePlayScript::AddScoreToLeaderboard(kBoard, 150);
  GooglePlayScript::UnlockAchievement(kChamp);
  EXPECT_TRUE(client->CallsOf("score").empty());
  EXPECT_TRUE(client->CallsOf("achievement").empty());

  client->signInSucceeds = true;
  // Changing the flag signs nobody in; it only decides the answer to the next request, so a
  // sign-in has to be asked for.
  GooglePlayScript::SignIn();
  // Stops the test if the sign-in failed, because the two empty lists below would then prove
  // nothing about queued reports.
  ASSERT_TRUE(GooglePlayScript::IsSignedIn());
  EXPECT_TRUE(client->CallsOf("score").empty());
  EXPECT_TRUE(client->CallsOf("achievement").empty());

  // The same unlock as before now arrives, which shows that the signed-out state held back the
  // first one. A plain unlock is sent as full progress, 100 percent.
  GooglePlayScript::UnlockAchievement(kChamp);
  const auto unlocks = client->CallsOf("achievement");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].id, kChamp);
  EXPECT_DOUBLE_EQ(unlocks[0].percent, 100.0);
}

TEST_F(GooglePlayScriptTest, TheScoreTravelsAsA64BitValue) {
  client->signedIn = true;
  CreateFacade();
  // 1 << 40 is 1,099,511,627,776 and its low 32 bits are all zero, so a score cut to 32 bits
  // anywhere on the way would arrive as 0. The shift starts from an int64_t because shifting a
  // 32-bit int that far is undefined.
  const int64_t beyond32Bits = int64_t{1} << 40;
  for (const int64_t score : {int64_t{7}, beyond32Bits})
    GooglePlayScript::AddScoreToLeaderboard("board", score);
  const auto scores = client->CallsOf("score");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].value, 7);
  EXPECT_EQ(scores[1].value, beyond32Bits);
  EXPECT_EQ(scores[1].id, "board");
}

// The show operations, signed out: the screen opens after the sign-in ends, however it ends.
struct ShowCase {
  const char* name;
  // A plain function pointer is enough because the show operations are static members.
  void (*show)();
  // The operation name under which the scripted client records that this screen was opened.
  const char* screen;
  bool signInSucceeds;
};

class ShowTest : public GooglePlayScriptTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowTest, SignsInFirstThenOpensTheScreenWhateverTheOutcome) {
  // Must be set before the facade exists: from here on a sign-in stays pending until AnswerSignIn
  // ends it, which lets the test look at the time in between.
  client->holdSignIn = true;
  CreateFacade();
  // Ended with a failure, so the show below starts signed out and the one held sign-in counted
  // next is its own.
  client->AnswerSignIn(false);  // the sign-in asked at creation
  GetParam().show();
  EXPECT_EQ(client->heldSignIns(), 1u);
  EXPECT_TRUE(client->CallsOf(GetParam().screen).empty()) << "opened before the sign-in ended";
  client->AnswerSignIn(GetParam().signInSucceeds);
  EXPECT_EQ(client->CallsOf(GetParam().screen).size(), 1u);
  EXPECT_EQ(GooglePlayScript::IsSignedIn(), GetParam().signInSucceeds);

  // Signed in, the screen opens at once, without another sign-in.
  if (GetParam().signInSucceeds) {
    GetParam().show();
    EXPECT_EQ(client->CallsOf(GetParam().screen).size(), 2u);
    // The two are the request at creation and the one from the first show; the second show added
    // none.
    EXPECT_EQ(client->CallsOf("signin").size(), 2u);
  }
}

// Both operations run with both sign-in answers, so a cancelled sign-in is checked to open the
// screen just as a completed one does.
INSTANTIATE_TEST_SUITE_P(
    Screens, ShowTest,
    ::testing::Values(
        ShowCase{"AchievementsCancelled", &GooglePlayScript::ShowAchievement, "show-achievements", false},
        ShowCase{"AchievementsSignedIn", &GooglePlayScript::ShowAchievement, "show-achievements", true},
        ShowCase{"LeaderboardsCancelled", &GooglePlayScript::ShowLeaderboard, "show-leaderboards", false},
        ShowCase{"LeaderboardsSignedIn", &GooglePlayScript::ShowLeaderboard, "show-leaderboards", true}),
    [](const ::testing::TestParamInfo<ShowCase>& c) { return std::string(c.param.name); });

TEST_F(GooglePlayScriptTest, WithoutAClientNothingIsReportedAndNothingBreaks) {
  // Done before the facade is created, so its sign-in at creation also runs without a client.
  GameServices::Install(nullptr);
  CreateFacade();
  EXPECT_FALSE(GooglePlayScript::IsSignedIn());
  GooglePlayScript::AddScoreToLeaderboard("board", 3);
  GooglePlayScript::UnlockIncrementAchievement("steps", 1);
  GooglePlayScript::ShowAchievement();
  GooglePlayScript::ShowLeaderboard();
  // The missing client counts as a normal state: none of the calls above may log an error.
  EXPECT_TRUE(quiet.errors.empty());
}

TEST_F(GooglePlayScriptTest, IncrementsGoToTheClientWithoutASignInCheck) {
  CreateFacade();
  GooglePlayScript::UnlockIncrementAchievement("steps", 4);
  const auto increments = client->CallsOf("increment");
  ASSERT_EQ(increments.size(), 1u);
  // The step count travels as one value: a call with 4 is one entry of 4, not four entries of 1.
  EXPECT_EQ(increments[0].value, 4);
}

// The level's completion, through the real game: signed out nothing reaches the service, and
// the sign-in that follows sends nothing of it.
class CompletionReportTest : public flow_test::FlowTest {
 protected:
  CompletionReportTest() {
    auto owned = std::make_unique<GameServicesScripted>();
    client = owned.get();
    // Set before the test starts the game, so that a sign-in asked during the start fails too.
    client->signInSucceeds = false;
    GameServices::Install(std::move(owned));
  }
  ~CompletionReportTest() override { GameServices::Install(nullptr); }
  GameServicesScripted* client = nullptr;
};

TEST_F(CompletionReportTest, SignedOutCompletionIsNeverReportedSignedInItIs) {
  // Level 150 lies between 100 and 499, so one completion has both a score of 150 and the champ
  // achievement to report.
  StartInLevel(150);
  IngameManager::Instance()->CompletedLevel();
  client->signInSucceeds = true;
  GooglePlayScript::SignIn();
  // A few frames give a report that had been kept for later the chance to go out and be noticed.
  Frames(5);
  EXPECT_TRUE(client->CallsOf("score").empty());
  EXPECT_TRUE(client->CallsOf("achievement").empty());

  // The same completion again, now signed in: exactly this one report goes out.
  IngameManager::Instance()->CompletedLevel();
  const GPGSIds& ids = GooglePlayScript::Instance()->gpgsIds;
  // With an empty id in the settings the comparison below could pass on two empty texts, so the
  // test stops here instead.
  ASSERT_FALSE(ids.leaderboard_highest_level.empty()) << "the facade has the ids of settings.json";
  const auto scores = client->CallsOf("score");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].id, ids.leaderboard_highest_level);
  EXPECT_EQ(scores[0].value, 150);
  ASSERT_EQ(client->CallsOf("achievement").size(), 1u);
  EXPECT_EQ(client->CallsOf("achievement")[0].id, ids.achievement_champ_player);
}

// The desktop client over the real game: its sign-in sheet opens over the home screen when
// the game starts, and the back key closes it before the game hears the key.
class SheetsOverTheGameTest : public flow_test::FlowTest {
 protected:
  // The store is opened in a fresh temporary folder, so no sign-in saved by an earlier run can
  // keep the sheet from opening. The folder member is already constructed when this body runs, and
  // it outlives the destructor's uninstall.
  SheetsOverTheGameTest() {
    GameServices::Install(
        std::make_unique<platform::GameServicesLocal>(platform::GameServicesStore::Open(folder.path())));
  }
  ~SheetsOverTheGameTest() override { GameServices::Install(nullptr); }
  engine::TempFolder folder;
};

TEST_F(SheetsOverTheGameTest, TheBackKeyClosesTheSignInSheetBeforeTheHomeScreenQuits) {
  StartAtHome();
  ASSERT_TRUE(Shown("ServicesSignIn"));
  // The sheet covers the home screen: Play cannot be pressed through it.
  EXPECT_EQ(TryClick("Canvas/Home/Play"), engine::EventSystem::ClickResult::Covered);
  Back();
  Frames(1);
  EXPECT_FALSE(Shown("ServicesSignIn"));
  // The same key quits the game from the bare home screen, as the end of this test shows, so this
  // proves that the sheet consumed it.
  EXPECT_FALSE(world.quitRequested());
  EXPECT_FALSE(GooglePlayScript::IsSignedIn());
  EXPECT_TRUE(AtHome());

  // The achievements button asks again; this time the player signs in and the screen opens.
  Click("Canvas/Home/Menu");
  RunSeconds(0.6f);
  Click("Canvas/Home/Column/Achievements");
  ASSERT_TRUE(Shown("ServicesSignIn"));
  Click("Canvas/ServicesSignIn/Card/SignIn");
  EXPECT_TRUE(GooglePlayScript::IsSignedIn());
  // One press on the sheet is enough: the screen asked for before the sign-in opens without a
  // second click on the achievements button.
  EXPECT_TRUE(Shown("ServicesAchievements"));
  Back();
  Frames(1);
  EXPECT_FALSE(Shown("ServicesAchievements"));
  EXPECT_FALSE(world.quitRequested());
  // Nothing covers the home screen any more, so this press reaches the game and quits it.
  Back();
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
