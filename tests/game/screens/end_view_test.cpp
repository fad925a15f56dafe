// The end-of-level view: its texts after completing and after failing, their slide in from
// both sides, and the way out through Replay and Home.
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/prefs_store.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ball/player_controller.h"
#include "game/screens/end_game_view_controller.h"
#include "game/screens/home_view_controller.h"
#include "tests/game/screens/hud_scene.h"

namespace {

using hud_test::HudSceneTest;
using Kelvaro::IngameState;

// Each test begins a level with the ball switched off, ends it by calling the level manager
// directly and waits for the end view to appear. Texts, outline, sprite and positions are then
// read from the view itself, or its buttons are clicked to follow the way out. The view hangs on
// the persistent interface, so it can still be asked after the scene has changed.
class EndTest : public HudSceneTest {
 protected:
  // Takes the ending as a member pointer, so completing and failing share one path. The view does
  // not have to open at once, hence the wait of up to a second. The parameter hides the level()
  // accessor, which is why the call goes through this.
  void FinishWith(int level, void (IngameManager::*last)()) {
    Begin(level);
    (this->level().*last)();
    ASSERT_TRUE(RunUntil([&] { return Shown(end()); }, 1.0f));
  }
  // The caption beside the number. It has no text pointer of its own here and is reached through
  // the transform that slides it; nextLevelTxt is the number.
  std::string Label() const { return end().nextLevelTxtTrans->node()->GetComponent<engine::Text>()->text(); }
  // The outline sits on the same node as the result text and carries the colour of the outcome.
  glm::vec4 OutlineColor() const {
    return end().levelResultTxt->node()->GetComponent<engine::Outline>()->effectColor();
  }
  // Horizontal offset of the result text; 0 is its resting place.
  float ResultX() const {
    return end().levelResultTxt->node()->GetComponent<engine::RectTransform>()->anchoredPosition().x;
  }
  float LabelX() const { return end().nextLevelTxtTrans->anchoredPosition().x; }
  // Compares textures only. Entry 0 is expected after a completion and entry 1 after a failure.
  bool ShowsSprite(int entry) const {
    return end().buttonImage->sprite().texture ==
           end().buttonSprites[static_cast<std::size_t>(entry)].texture;
  }
};

// One way to end a level and everything the view must then show. The level is the one played,
// while number is the one offered next.
struct Outcome {
  const char* name;
  int level;
  void (IngameManager::*last)();
  const char* result;
  glm::vec4 outline;
  const char* label;
  const char* number;
  int sprite;
};

// Joins the scene fixture with the table rows, so each row runs in a scene of its own.
class EndTextTest : public EndTest, public ::testing::WithParamInterface<Outcome> {};

// The texts are read as soon as the view shows, so they must be set by then and not when the slide
// ends.
TEST_P(EndTextTest, NamesTheOutcomeAndTheLevelToPlayNext) {
  const Outcome& o = GetParam();
  FinishWith(o.level, o.last);
  EXPECT_EQ(end().levelResultTxt->text(), o.result);
  EXPECT_EQ(OutlineColor(), o.outline);
  EXPECT_EQ(Label(), o.label);
  EXPECT_EQ(end().nextLevelTxt->text(), o.number);
  EXPECT_TRUE(ShowsSprite(o.sprite));
}

// A completion offers the following level and a failure the same one: 7 gives 8 when completed and
// 7 when failed. Level 12 adds a number of two digits.
INSTANTIATE_TEST_SUITE_P(Outcomes, EndTextTest,
                         ::testing::Values(Outcome{"CompletedOne",
                                                   1,
                                                   &IngameManager::CompletedLevel,
                                                   "Level Completed",
                                                   {0.0f, 1.0f, 0.0f, 1.0f},
                                                   "Next Level",
                                                   "2",
                                                   0},
                                           Outcome{"CompletedSeven",
                                                   7,
                                                   &IngameManager::CompletedLevel,
                                                   "Level Completed",
                                                   {0.0f, 1.0f, 0.0f, 1.0f},
                                                   "Next Level",
                                                   "8",
                                                   0},
                                           Outcome{"FailedSeven",
                                                   7,
                                                   &IngameManager::GameOver,
                                                   "LEVEL FAILED",
                                                   {1.0f, 0.0f, 0.0f, 1.0f},
                                                   "Level",
                                                   "7",
                                                   1},
                                           Outcome{"FailedTwelve",
                                                   12,
                                                   &IngameManager::GameOver,
                                                   "LEVEL FAILED",
                                                   {1.0f, 0.0f, 0.0f, 1.0f},
                                                   "Level",
                                                   "12",
                                                   1}),
                         [](const ::testing::TestParamInfo<Outcome>& p) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return std::string(p.param.name);
                         });

// The results card: the best run of smashes in a row, broken by a bounce or a death, and the
// balance the player leaves with.
TEST_F(EndTest, TheResultsCardShowsTheBestStreakOfTheAttemptAndTheBalance) {
  Begin(10);
  // Stored after the level has started, so the card has to show the balance at the end of the
  // attempt.
  engine::Prefs::SetInt("currency", 37);
  using Landing = PlayerController::Landing;
  // The streak counts 1, 2, 3, falls back at the bounce, then reaches 2 before the death. The card
  // must keep the best, 3, and not the last. With the ball off, no other landings mix in.
  for (const Landing l : {Landing::Smash, Landing::Smash, Landing::Smash, Landing::Bounce, Landing::Smash,
                          Landing::Smash, Landing::Death})
    PlayerController::Landed.Raise(l);
  level().GameOver();
  ASSERT_TRUE(RunUntil([&] { return Shown(end()); }, 1.0f));
  EXPECT_EQ(end().streakTxt->text(), "3");
  EXPECT_EQ(end().coinsTxt->text(), "37");
  // Compared with the level's own counter instead of a fixed number, so the card and the level
  // cannot drift apart.
  EXPECT_EQ(end().ringsTxt->text(), std::to_string(level().currentBrokenStack()));
}

// Needs no scene, as the share is worked out from the results alone. 29 of 30 is 96.67 and reads
// 96. A tower without rings gives 0 instead of dividing by zero, 31 of 30 stops at 100 and -2 of
// 30 at 0.
TEST(EndResults, TheTowerShareRoundsDownSoOnlyAClearedTowerReadsAHundred) {
  struct Case {
    int smashed, rings, percent;
  };
  for (const Case c : {Case{0, 0, 0}, Case{5, 10, 50}, Case{1, 3, 33}, Case{29, 30, 96}, Case{30, 30, 100},
                       Case{31, 30, 100}, Case{-2, 30, 0}}) {
    RunResults r;
    r.ringsSmashed = c.smashed;
    r.rings = c.rings;
    EXPECT_EQ(EndGameViewController::TowerPercent(r), c.percent) << c.smashed << " of " << c.rings;
  }
}

// Takes the level through a revive and back into play before it fails, so nothing left over from
// the revive may change the outcome text or the level number.
TEST_F(EndTest, AFailureAfterAReviveReadsTheSameAsAnyFailure) {
  Begin(12);
  level().Revive();
  RunSeconds(1.1f);
  level().SetContinueGame();
  level().GameOver();
  ASSERT_TRUE(RunUntil([&] { return Shown(end()); }, 1.0f));
  EXPECT_EQ(end().levelResultTxt->text(), "LEVEL FAILED");
  EXPECT_EQ(end().nextLevelTxt->text(), "12");
}

TEST_F(EndTest, TheOutcomeSlidesInFromTheLeftAndTheLabelFromTheRight) {
  Begin();
  level().GameOver();
  // RunUntil tests its condition before each step, so it returns on the first frame the view is
  // up, while both texts are still within one unit of their start.
  ASSERT_TRUE(RunUntil([&] { return Shown(end()); }, 1.0f));
  // The first frame of the slide has only just left the start.
  EXPECT_LT(ResultX(), EndGameViewController::kResultHiddenX + 1.0f);
  EXPECT_GT(LabelX(), EndGameViewController::kLabelHiddenX - 1.0f);
  RunSeconds(EndGameViewController::kSlideTime);
  // Exact equality is intended: the slide has to finish on its target, not just close to it.
  EXPECT_EQ(ResultX(), 0.0f);
  EXPECT_EQ(LabelX(), 0.0f);
}

TEST_F(EndTest, ReplayAfterACompletionStartsTheNextLevelThroughTheLoadingScene) {
  FinishWith(7, &IngameManager::CompletedLevel);
  Click("Canvas/Ingame/End/Replay");
  // This wait cannot be dropped. The active scene is still Ingame after the click, so the next
  // wait would be satisfied at once by the level just finished.
  ASSERT_TRUE(RunUntil([&] { return world.activeScene() == "Loading"; }, 1.0f));
  // The scene name alone is not enough: the new level's manager must exist before level() may be
  // used.
  ASSERT_TRUE(RunUntil([&] { return world.activeScene() == "Ingame" && IngameManager::Instance(); }, 5.0f));
  Frames(2);
  // The completion moved the saved level on, 7 + 1 = 8, and the reload picked it up.
  EXPECT_EQ(level().CurrentLevel(), 8);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Playing);
  // The views outlive the scene change, so the end view has to be hidden for the new level, not
  // just left behind.
  EXPECT_FALSE(Shown(end()));
  EXPECT_TRUE(Shown(hud()));
}

TEST_F(EndTest, HomeGoesHomeAndTheBackKeyThereAddressesTheHomeView) {
  FinishWith(9, &IngameManager::GameOver);
  Click("Canvas/Ingame/End/Home");
  // Checked before waiting for the scene, so the director must already point at Home while the
  // change is under way.
  EXPECT_EQ(director().lastScreen(), director().homeViewControl->node());
  ASSERT_TRUE(RunUntil([&] { return world.activeScene() == "Home"; }, 5.0f));
  Frames(2);
  // The in-game view still exists at Home and must be switched off, or it would lie over the home
  // screen.
  EXPECT_FALSE(Shown(ingame()));
  EXPECT_TRUE(director().homeViewControl->node()->activeInHierarchy());
}

}  // namespace
