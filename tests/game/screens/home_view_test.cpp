// The home screen: the level label's slide, the fold-out column, the sound and music switches
// and the pulsing tap-to-play prompt, driven by clicks on the real screen.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/screens/first_run_grants.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/view_manager.h"

namespace {

using flow_test::FlowTest;

// Brings the real game to Home before each test and keeps the home view at hand. Tests click
// controls by path or queue raw touches, step frames, then compare positions, faces and stored
// settings. Start-up has already run three frames, so the label's first slide is under way when a
// test begins.
class HomeViewTest : public FlowTest {
 protected:
  void SetUp() override {
    StartAtHome();
    ASSERT_TRUE(AtHome());
    view = director().homeViewControl;
  }
  // Listed in the order the buttons move: the leaderboard leads and music comes last.
  std::vector<engine::RectTransform*> Column() const {
    return {view->leaderBoardViewTrans, view->achievementButtonViewTrans, view->soundButtonsTrans,
            view->musicButtonsTrans};
  }
  // Belongs to the director's interface, not to the fixture. It is null until SetUp has found
  // Home.
  HomeViewController* view = nullptr;
};

// The start scene shows nothing of its own: Home is built before the run's first frame, and
// that frame starts it together with the director, which grants the first coins.
TEST_F(FlowTest, HomeIsTheRunsFirstFrame) {
  // Written out instead of calling StartAtHome, which steps three frames and would hide what the
  // first one does.
  game::RegisterGameScenes(world, game::SceneOptions{});
  world.LoadSceneNow(game::kStartScene);
  // Checked before any frame has run: loading the start scene must already have led on to Home.
  EXPECT_EQ(world.activeScene(), "Home");
  Frames(1);
  EXPECT_TRUE(AtHome());
  EXPECT_EQ(engine::Prefs::GetInt("currency"), FirstRunGrants::kFirstRunCoins);
}

TEST_F(HomeViewTest, AFreshInstallShowsLevelOneSlidInFromTheRight) {
  EXPECT_EQ(view->currentLevelTxt->text(), "1");
  // RunSeconds adds one frame to the time asked for, so the slide is over and exactly 0 can be
  // expected.
  RunSeconds(ViewManager::kSlideTime);
  EXPECT_EQ(view->currentLevelTxtTrans->anchoredPosition().x, 0.0f);
}

TEST_F(HomeViewTest, EveryShowingSlidesTheLabelInAgain) {
  // The first slide is finished before leaving, so the hidden position below can only come from
  // the shop being opened.
  RunSeconds(ViewManager::kSlideTime);
  Click("Canvas/Home/Shop");
  EXPECT_EQ(view->currentLevelTxtTrans->anchoredPosition().x, HomeViewController::kLevelLabelHiddenX);
  Click("Canvas/CharacterShop/Panel/Close");
  // The click takes two frames, so the label is already on its way but not yet home.
  EXPECT_GT(view->currentLevelTxtTrans->anchoredPosition().x, 0.0f);
  RunSeconds(ViewManager::kSlideTime);
  EXPECT_EQ(view->currentLevelTxtTrans->anchoredPosition().x, 0.0f);
}

// "TAP TO PLAY" keeps its word: a tap on the sky or on the prompt itself starts the level,
// while a tap on another control does only that control's job.
struct TapCase {
  // A touch position and whether a level should follow from it. The name is only used to label the
  // test case.
  const char* name;
  glm::vec2 at;  // window pixels on the 540x960 screen
  bool plays;
};

// Runs each touch on a freshly started Home, as one that starts a level leaves the screen.
class HomeTapTest : public HomeViewTest, public ::testing::WithParamInterface<TapCase> {};

// Sends raw touches instead of using Click, which needs a control to aim at, and the sky is not
// one. Press and release fall on separate frames, as with a finger.
TEST_P(HomeTapTest, ATapOutsideTheControlsStartsTheLevel) {
  engine::Input::QueuePress(GetParam().at);
  Frames(1);
  engine::Input::QueueRelease(GetParam().at);
  Frames(1);
  // Where no level may start, this steps through the full five seconds, so a late start would be
  // caught as well.
  EXPECT_EQ(RunUntil([&] { return InLevel(); }), GetParam().plays);
}

// The first two points are on the screen's centre line, one in the open and one on the prompt. The
// third is on a button, which must keep the tap to itself.
INSTANTIATE_TEST_SUITE_P(Places, HomeTapTest,
                         ::testing::Values(TapCase{"Sky", {270.0f, 400.0f}, true},
                                           TapCase{"Prompt", {270.0f, 895.0f}, true},
                                           TapCase{"SettingsButton", {478.0f, 62.0f}, false}),
                         [](const ::testing::TestParamInfo<TapCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(HomeViewTest, TheColumnFoldsOutOneButtonAfterAnotherAndBackIn) {
  for (engine::RectTransform* b : Column())
    ASSERT_EQ(b->anchoredPosition().x, HomeViewController::kColumnInX);
  Click("Canvas/Home/Menu");
  // The turn is -1 after folding out and 1 after folding back in, so it tells which way the last
  // press went.
  EXPECT_EQ(view->settingButtonTurn, -1);
  // The second slide starts 0.08 s after the first: the first button leads.
  EXPECT_GT(view->leaderBoardViewTrans->anchoredPosition().x, HomeViewController::kColumnInX);
  // Only two frames, about 0.03 s, have passed, so the last button must not have moved yet.
  EXPECT_EQ(view->musicButtonsTrans->anchoredPosition().x, HomeViewController::kColumnInX);
  RunSeconds(0.3f);
  EXPECT_GT(view->leaderBoardViewTrans->anchoredPosition().x,
            view->achievementButtonViewTrans->anchoredPosition().x);
  // By now the last button has set off too, while the check above shows that the first is still
  // ahead of the second.
  EXPECT_GT(view->musicButtonsTrans->anchoredPosition().x, HomeViewController::kColumnInX);
  RunSeconds(0.7f);
  for (engine::RectTransform* b : Column())
    EXPECT_EQ(b->anchoredPosition().x, HomeViewController::kColumnOutX);
  EXPECT_TRUE(view->musicButtonsTrans->node()->activeInHierarchy());
  // Being in place is not enough: the button must also be reachable by a click.
  EXPECT_EQ(TryClick("Canvas/Home/Column/Music"), engine::EventSystem::ClickResult::Queued);
  // TryClick goes through the same ClickAt call as Click and gets Queued, so these frames let that
  // press and release pass before Menu is clicked.
  Frames(2);

  Click("Canvas/Home/Menu");
  EXPECT_EQ(view->settingButtonTurn, 1);
  RunSeconds(1.0f);
  for (engine::RectTransform* b : Column())
    EXPECT_EQ(b->anchoredPosition().x, HomeViewController::kColumnInX);
}

// The second press comes while buttons are still sliding out. The slides of the first press must
// not win in the end, or part of the column would stay out.
TEST_F(HomeViewTest, APressDuringTheFoldLetsTheLaterSlideDecide) {
  Click("Canvas/Home/Menu");
  RunSeconds(0.1f);
  Click("Canvas/Home/Menu");
  // Longer than a whole fold, so slides left from either press have had time to end.
  RunSeconds(1.2f);
  for (engine::RectTransform* b : Column())
    EXPECT_EQ(b->anchoredPosition().x, HomeViewController::kColumnInX);
}

TEST_F(HomeViewTest, TheSoundSwitchFlipsItsFaceAndTheSetting) {
  // The switch sits in the folded column, so it is brought out and left to settle before it is
  // clicked.
  Click("Canvas/Home/Menu");
  RunSeconds(1.0f);
  Click("Canvas/Home/Column/Sound");
  // The default of -1 tells a stored 0 from a key that was never written. Sound starts on, so the
  // first click stores 0.
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsController::Sound_PPK, -1), 0);
  EXPECT_TRUE(view->soundOffButtonView->activeSelf());
  EXPECT_FALSE(view->soundOnButtonView->activeSelf());
  // The second click must restore both the setting and the face, with one face showing at a time.
  Click("Canvas/Home/Column/Sound");
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsController::Sound_PPK, -1), 1);
  EXPECT_TRUE(view->soundOnButtonView->activeSelf());
  EXPECT_FALSE(view->soundOffButtonView->activeSelf());
}

// Music has a key and faces of its own, and a fresh save starts with it on, so one click stores 0.
TEST_F(HomeViewTest, TheMusicSwitchFlipsItsFaceAndTheSetting) {
  Click("Canvas/Home/Menu");
  RunSeconds(1.0f);
  Click("Canvas/Home/Column/Music");
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsController::Music_PPK, -1), 0);
  EXPECT_TRUE(view->musicOffButtonView->activeSelf());
  EXPECT_FALSE(view->musicOnButtonView->activeSelf());
}

TEST_F(HomeViewTest, TheTapToPlayPromptPulsesBetweenAQuarterAndThreeQuarters) {
  // Both start at the opposite extreme, so the first sample replaces them.
  float lowest = 1.0f;
  float highest = 0.0f;
  // 90 frames are 1.5 s, enough for the pulse to reach both ends.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    const float a = view->tapToPlayText->color().a;
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  // Alpha is sampled once a frame and may just miss the exact turning point, hence the tolerance.
  EXPECT_NEAR(lowest, HomeViewController::kPulseLowAlpha, 0.02f);
  EXPECT_NEAR(highest, HomeViewController::kPulseHighAlpha, 0.02f);
}

TEST_F(HomeViewTest, TheRateButtonOpensTheStorePageOfTheGame) {
  EXPECT_EQ(view->StoreLink(), "market://details?id=" + view->storePackageId);
  // Without this an empty id would still pass the comparison above.
  EXPECT_FALSE(view->storePackageId.empty());
  // Opened before the click, because the opened page is recognised by the line it leaves in the
  // trace.
  OpenTrace();
  Click("Canvas/Home/Rate");
  const auto urls = TraceLines("\"ev\":\"url\"");
  // One click opens one page. It also guards the indexed read below.
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_NE(urls[0].find(view->StoreLink()), std::string::npos);
}

}  // namespace
