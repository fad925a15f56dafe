/*
 * Drives a local game services client through its on-screen sheets and compares its callbacks,
 * screens and stored data with expected values. The fixture builds a canvas with the sheet layer,
 * and the clients made in one test share a folder, so a later client reads what an earlier one
 * saved. A request goes to the client, a sheet appears under the canvas node, a press or the back
 * key answers it, and a frame runs before the tree is searched again. The clock is fixed, so
 * unlock and score dates can be predicted.
 */
#include "platform/game_services_local.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/system_sheets.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

using platform::GameServicesLocal;
using platform::GameServicesStore;
using platform::SystemSheets;

constexpr int64_t kNow = 1'741'529'702;  // a fixed moment, so the dates shown are known

// Formats in the machine's own time zone, so the expected text matches the screens wherever the
// tests run. The ten characters and the terminator fit the buffer.
std::string LocalDate(int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
  return text;
}

platform::ClientConfiguration Catalogue() {
  platform::ClientConfiguration c;
  // The last field is the number of steps. With 0 the achievement is a standard one, unlocked by
  // reporting 100 percent, and IncrementAchievement refuses it; "steps" unlocks at its third step.
  c.achievements = {{"champ", "Champ Player", "Complete level 100", 0},
                    {"amazing", "Amazing Player", "Complete level 1200", 0},
                    {"steps", "Step by Step", "Three steps", 3}};
  c.leaderboards = {{"highest", "Highest level"}};
  return c;
}

// A canvas with the system sheet layer, as the game's interface carries it, and a client
// whose store lives in a folder of the test's own.
class LocalClientTest : public ::testing::Test {
 protected:
  LocalClientTest() {
    // Swallows log output while a test runs. The sink outlives the fixture unless it is reset,
    // which the destructor does.
    engine::log::SetSink([](engine::log::Level, std::string_view) {});
    canvas_ = world_.CreateNode("Canvas");
    canvas_->AddComponent<engine::RectTransform>();
    canvas_->AddComponent<engine::Canvas>();
    canvas_->AddComponent<engine::EventSystem>();
    canvas_->AddComponent<platform::SystemSheetLayer>();
    // One frame runs before a test body starts, so the canvas components have been through the
    // world's loop before a client asks for a sheet.
    world_.Frame(1.0f / 60.0f);
  }
  ~LocalClientTest() override { engine::log::SetSink({}); }

  // Opens the store in the fixture's folder on each call, so calling it twice in one test stands
  // for two runs of the game. Initialize comes before Activate because it supplies the catalogue.
  std::unique_ptr<GameServicesLocal> Client(GameServicesLocal::Mode mode = GameServicesLocal::Mode::Normal) {
    auto client = std::make_unique<GameServicesLocal>(GameServicesStore::Open(folder_.path()), mode,
                                                      [] { return kNow; });
    client->Initialize(Catalogue());
    client->Activate();
    return client;
  }
  // Answers the sign-in from code instead of pressing the button. Authenticate must come first, so
  // that there is a request for AnswerSignIn to settle.
  std::unique_ptr<GameServicesLocal> SignedInClient() {
    auto client = Client();
    client->Authenticate([](bool) {});
    client->AnswerSignIn(true);
    return client;
  }
  engine::Node* Find(const std::string& path) { return world_.Find("Canvas/" + path); }
  // Gives "<missing>" for an absent node or one without text, so a wrong path shows up as a failed
  // comparison and not as a null dereference.
  std::string TextAt(const std::string& path) {
    engine::Node* n = Find(path);
    return n && n->GetComponent<engine::Text>() ? n->GetComponent<engine::Text>()->text() : "<missing>";
  }
  // The assertion leaves only this helper when the node is absent; the calling test carries on
  // with its next line.
  void Press(const std::string& path) {
    engine::Node* n = Find(path);
    ASSERT_NE(n, nullptr) << path;
    n->GetComponent<engine::Button>()->Click();
    world_.Frame(1.0f / 60.0f);
  }

  engine::TempFolder folder_;
  engine::World world_;
  engine::Node* canvas_ = nullptr;
};

TEST_F(LocalClientTest, SignInSheetAnswersEveryCallerAndIsRememberedByTheNextRun) {
  auto client = Client();
  std::vector<bool> answers;
  client->Authenticate([&](bool ok) { answers.push_back(ok); });
  // A second request while the first is still waiting: one press has to answer both, hence two
  // trues below.
  client->Authenticate([&](bool ok) { answers.push_back(ok); });
  ASSERT_NE(Find("ServicesSignIn/Card/SignIn"), nullptr);
  EXPECT_EQ(TextAt("ServicesSignIn/Card/Cancel/Caption"), "Cancel");
  EXPECT_TRUE(answers.empty());

  Press("ServicesSignIn/Card/SignIn");
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_TRUE(client->IsAuthenticated());
  EXPECT_EQ(Find("ServicesSignIn"), nullptr);

  // The first client goes before the next one opens the same folder, so the sign-in can only come
  // from what was stored.
  client.reset();
  auto nextRun = Client();
  EXPECT_TRUE(nextRun->IsAuthenticated());
  std::optional<bool> answer;
  nextRun->Authenticate([&](bool ok) { answer = ok; });
  // No frame or press happens after the request, so a remembered sign-in must be answered inside
  // the call itself.
  EXPECT_EQ(answer, true);
  EXPECT_EQ(Find("ServicesSignIn"), nullptr);
}

TEST_F(LocalClientTest, CancelOrTheBackKeyLeavesThePlayerSignedOut) {
  // Both passes use the same folder. The second still needs a sheet to close, so it also shows
  // that cancelling stored no sign-in.
  for (const bool byBackKey : {false, true}) {
    auto client = Client();
    std::optional<bool> answer;
    client->Authenticate([&](bool ok) { answer = ok; });
    if (byBackKey) {
      EXPECT_TRUE(SystemSheets::CloseTopmost());
      // CloseTopmost runs no frame itself, unlike Press, so one is needed before the tree is
      // checked.
      world_.Frame(1.0f / 60.0f);
    } else {
      Press("ServicesSignIn/Card/Cancel");
    }
    EXPECT_EQ(answer, false) << (byBackKey ? "back key" : "cancel");
    EXPECT_FALSE(client->IsAuthenticated());
    EXPECT_EQ(Find("ServicesSignIn"), nullptr);
    // With no sheet left there is nothing to close, and the call reports false.
    EXPECT_FALSE(SystemSheets::CloseTopmost());
  }
}

TEST_F(LocalClientTest, SignedOutModeNeverAsksAndRefusesReports) {
  auto client = Client(GameServicesLocal::Mode::SignedOut);
  std::vector<bool> answers;
  client->Authenticate([&](bool ok) { answers.push_back(ok); });
  client->ReportProgress("champ", 100.0, [&](bool ok) { answers.push_back(ok); });
  client->ReportScore(5, "highest", [&](bool ok) { answers.push_back(ok); });
  // One false for the sign-in and one for each report, all given before any frame runs.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Find("ServicesSignIn"), nullptr);
  EXPECT_TRUE(client->store().BestScores("highest", 5).empty());
}

TEST_F(LocalClientTest, ReportsUnlockOnceAndCountSteps) {
  auto client = SignedInClient();
  std::vector<bool> answers;
  auto note = [&](bool ok) { answers.push_back(ok); };
  client->ReportProgress("amazing", 50.0, note);  // a standard achievement has no half
  client->ReportProgress("champ", 100.0, note);
  client->IncrementAchievement("steps", 2, note);
  client->IncrementAchievement("champ", 1, note);  // not incremental
  client->ReportProgress("nobody", 100.0, note);
  client->ReportScore(12, "nowhere", note);
  client->ReportScore(12, "highest", note);
  // In call order: the half report is accepted though it unlocks nothing, "champ" and the two
  // steps succeed, then the increment of a standard achievement and the two unknown ids are
  // refused, and the known leaderboard takes its score.
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, false, false, true}));

  const GameServicesStore& store = client->store();
  EXPECT_FALSE(store.Achievement("amazing").unlockedAt);
  EXPECT_EQ(store.Achievement("champ").unlockedAt, kNow);
  EXPECT_EQ(store.Achievement("steps").steps, 2);
  EXPECT_FALSE(store.Achievement("steps").unlockedAt);
  // 2 steps plus 5 would make 7; the count stops at the 3 the catalogue asks for, and reaching it
  // sets the unlock time.
  client->IncrementAchievement("steps", 5, note);
  EXPECT_EQ(store.Achievement("steps").steps, 3);
  EXPECT_EQ(store.Achievement("steps").unlockedAt, kNow);
  ASSERT_EQ(store.BestScores("highest", 5).size(), 1u);
  EXPECT_EQ(store.BestScores("highest", 5)[0].score, 12);
}

TEST_F(LocalClientTest, AchievementsScreenShowsEachOneLockedOrWithItsUnlockDate) {
  auto client = SignedInClient();
  client->ReportProgress("champ", 100.0, [](bool) {});
  client->IncrementAchievement("steps", 2, [](bool) {});
  client->ShowAchievementsUI();
  EXPECT_EQ(TextAt("ServicesAchievements/Card/Title"), "Achievements");
  EXPECT_EQ(TextAt("ServicesAchievements/Card/champ/Name"), "Champ Player");
  EXPECT_EQ(TextAt("ServicesAchievements/Card/champ/Status"), "Unlocked " + LocalDate(kNow));
  EXPECT_EQ(TextAt("ServicesAchievements/Card/amazing/Status"), "Locked");
  EXPECT_EQ(TextAt("ServicesAchievements/Card/steps/Status"), "Locked - 2 of 3 steps");
  Press("ServicesAchievements/Card/Close");
  EXPECT_EQ(Find("ServicesAchievements"), nullptr);
}

TEST_F(LocalClientTest, LeaderboardScreenShowsTheBestScoreAndATableWithDates) {
  auto client = SignedInClient();
  // Reported out of order on purpose: 4, 9, 6 must be listed as 9, 6, 4, with 9 as the best.
  for (const int64_t score : {4, 9, 6}) client->ReportScore(score, "highest", [](bool) {});
  client->ShowLeaderboardUI();
  const std::string board = "ServicesLeaderboards/Card/highest/";
  EXPECT_EQ(TextAt(board + "Name"), "Highest level");
  EXPECT_EQ(TextAt(board + "Best"), "Your best: 9");
  EXPECT_EQ(TextAt(board + "Row1/Score"), "9");
  EXPECT_EQ(TextAt(board + "Row2/Score"), "6");
  EXPECT_EQ(TextAt(board + "Row3/Score"), "4");
  EXPECT_EQ(TextAt(board + "Row1/Date"), LocalDate(kNow));
  // Three reports fill three rows, and no empty fourth row is made.
  EXPECT_EQ(Find(board + "Row4"), nullptr);
}

TEST_F(LocalClientTest, ScreensOpenedSignedOutSaySoInsteadOfShowingData) {
  auto client = Client();
  client->ShowAchievementsUI();
  EXPECT_EQ(TextAt("ServicesAchievements/Card/SignedOut"), "You are not signed in.");
  EXPECT_EQ(Find("ServicesAchievements/Card/champ"), nullptr);
  // The achievements screen is still open, so the two now lie on top of each other for the back
  // key check.
  client->ShowLeaderboardUI();
  EXPECT_EQ(TextAt("ServicesLeaderboards/Card/SignedOut"), "You are not signed in.");
  // The back key closes the topmost first.
  EXPECT_TRUE(SystemSheets::CloseTopmost());
  world_.Frame(1.0f / 60.0f);
  EXPECT_EQ(Find("ServicesLeaderboards"), nullptr);
  EXPECT_NE(Find("ServicesAchievements"), nullptr);
}

}  // namespace
