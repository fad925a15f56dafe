// The screen director in the running game: the back key in every state, the screen it
// addresses (lastScreen), the view each scene start brings up, the player's colours, and the
// bad input of hammered keys and taps during scene changes.
#include "game/screens/view_manager.h"

#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/end_game_view_controller.h"
#include "game/screens/first_run_grants.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/pause_panel.h"
#include "game/screens/setting_panel.h"
#include "game/screens/tutorial_panel.h"
#include "game/services/coin_shop.h"
#include "game/services/shop_frame.h"

namespace {

using flow_test::FlowTest;
using Kelvaro::IngameState;

// Accepts a null component and passes the null on, so a screen that is not there turns into a
// failed comparison instead of a crash.
engine::Node* NodeOf(const engine::Component* c) { return c ? c->node() : nullptr; }

// ------------------------------------------------------------------------------ back key in the level

struct LevelBackCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Puts the level (and the screens) into the state under test.
  std::function<void(IngameManager&)> enter;
  // The level's state straight after the press, with no further frames run by the test.
  IngameState after;
  // True where the press asks for a scene, which is still only requested at that moment because
  // the change waits out its delay.
  bool sceneChange;
  float timeScale;
  // The screen the back key addresses afterwards; nullptr: the one it addressed before.
  std::function<engine::Node*(ViewManager&)> lastScreen;
};

// Joins the running game of FlowTest with one row of the table, so each row starts from a level of
// its own.
class LevelBackKeyTest : public FlowTest, public ::testing::WithParamInterface<LevelBackCase> {};

// The row's enter function changes the state, and two frames let the screens follow before the
// addressed screen is noted. After a single press the state, the pending scene change, the time
// scale and the last screen are compared together, since a press may alter one and must leave the
// others right.
TEST_P(LevelBackKeyTest, OnePressDoesWhatTheStateAsks) {
  StartInLevel();
  IngameManager& level = *IngameManager::Instance();
  GetParam().enter(level);
  Frames(2);
  engine::Node* before = director().lastScreen();

  Back();

  EXPECT_EQ(level.IngameState(), GetParam().after);
  EXPECT_EQ(director().sceneChangeInProgress(), GetParam().sceneChange);
  EXPECT_EQ(engine::Time::timeScale(), GetParam().timeScale);
  EXPECT_FALSE(world.quitRequested());
  // An empty function in the row means that the press must not readdress the back key, so the node
  // noted before the press is expected again.
  engine::Node* expected = GetParam().lastScreen ? GetParam().lastScreen(director()) : before;
  EXPECT_EQ(director().lastScreen(), expected);
}

// Three rows show that the level's state, and not only the last screen, decides. In Pause and
// Tutorial the level resumes while the last screen stays on the closed panel. In CoinShop the
// press changes nothing that is checked here: same state, same last screen, time running.
INSTANTIATE_TEST_SUITE_P(
    States, LevelBackKeyTest,
    ::testing::Values(
        LevelBackCase{"Playing", [](IngameManager&) {}, IngameState::Ingame_Pause, false, 0.0f,
                      [](ViewManager& d) { return NodeOf(d.pause); }},
        LevelBackCase{"ReviveWithTheCoinShopOpen",
                      [](IngameManager& m) {
                        // The revive offer comes first and the coin shop opens over it, so the
                        // press has to spend itself on the shop and leave the offer standing.
                        m.Revive();
                        EventManager::GetInstance()->CallCoinShop();
                      },
                      IngameState::Ingame_Revive, false, 1.0f,
                      [](ViewManager& d) { return NodeOf(d.characterShop); }},
        // The run ends, and the end view (shown shortly) takes the back key at once.
        LevelBackCase{"Revive", [](IngameManager& m) { m.Revive(); }, IngameState::Ingame_GameOver, false,
                      1.0f, [](ViewManager& d) { return NodeOf(d.ingameViewControl->endGameViewControl); }},
        LevelBackCase{"GameOver", [](IngameManager& m) { m.GameOver(); }, IngameState::Ingame_GameOver, true,
                      1.0f, [](ViewManager& d) { return NodeOf(d.homeViewControl); }},
        LevelBackCase{"CompletedLevel", [](IngameManager& m) { m.CompletedLevel(); },
                      IngameState::Ingame_CompletedLevel, true, 1.0f,
                      [](ViewManager& d) { return NodeOf(d.homeViewControl); }},
        LevelBackCase{"Pause", [](IngameManager& m) { m.Pause(); }, IngameState::Ingame_Playing, false, 1.0f,
                      nullptr},
        LevelBackCase{"Tutorial", [](IngameManager& m) { m.CallTutorial(); }, IngameState::Ingame_Playing,
                      false, 1.0f, nullptr},
        LevelBackCase{"CoinShop", [](IngameManager& m) { m.ContinueWithStarsOpenShop(); },
                      IngameState::Ingame_CoinShop, false, 1.0f, nullptr}),
    [](const ::testing::TestParamInfo<LevelBackCase>& p) { return std::string(p.param.name); });

// Two presses from the same state give different results because the first one only takes the shop
// away. The level must still be in the revive state in between, or the player would lose the run
// by closing a shop.
TEST_F(FlowTest, TheReviveBackKeyClosesTheCoinShopFirstAndEndsTheRunSecond) {
  StartInLevel();
  IngameManager& level = *IngameManager::Instance();
  level.Revive();
  EventManager::GetInstance()->CallCoinShop();
  Frames(1);
  ASSERT_TRUE(Shown("CoinShop"));
  Back();
  EXPECT_FALSE(Shown("CoinShop"));
  EXPECT_EQ(level.IngameState(), IngameState::Ingame_Revive);
  Back();
  EXPECT_EQ(level.IngameState(), IngameState::Ingame_GameOver);
}

// The request and the change of scene are apart in time: after the press the level stays the
// active scene until kSceneChangeDelay has passed, and only then does the loading scene take over.
TEST_F(FlowTest, TheBackKeyOnTheEndScreenGoesHomeAfterTheRequestDelay) {
  StartInLevel();
  IngameManager::Instance()->GameOver();
  Frames(1);
  Back();
  const double pressed = engine::Time::time();
  ASSERT_TRUE(RunUntil([&] { return world.activeScene() == "Loading"; }));
  // Measured in game time from just after the press. The small allowance absorbs rounding in the
  // summed frame times.
  EXPECT_GE(engine::Time::time() - pressed, static_cast<double>(ViewManager::kSceneChangeDelay) - 1e-4);
  ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
  // A press at home quits only if the home view is the last screen, so this checks what the way
  // home left behind.
  Back();
  EXPECT_TRUE(world.quitRequested()) << "the end screen's way home leaves the home view as the last screen";
}

// State, panel and time scale are checked after each press because they have to change together. A
// panel closed with the scale still at 0 would leave a frozen level.
TEST_F(FlowTest, BackInPlayPausesAndASecondPressResumes) {
  StartInLevel();
  Back();
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Pause);
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Back();
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Playing);
  EXPECT_FALSE(Shown("Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// ------------------------------------------------------------------------------ back key elsewhere

class HomeBackKeyTest;

// The opening function takes the fixture, and the fixture is built on this struct as its parameter
// type. The forward declaration above breaks that circle, since a reference needs no complete
// class.
struct HomeBackCase {
  const char* name;
  // Opens what the back key should address (by the screens' own controls where they exist).
  std::function<void(HomeBackKeyTest&, ViewManager&)> open;
  // Whether the press must ask the application to end. Only the row with nothing open over the
  // home view does.
  bool quits;
  // Screens that are up after the press, and ones that are not.
  std::vector<const char*> shown;
  // Checked as well as the shown ones, so that a screen left up behind another is noticed.
  std::vector<const char*> hidden;
  // An empty function expects the last screen to be the one that was addressed once open had run.
  std::function<engine::Node*(ViewManager&)> lastScreen;
};

class HomeBackKeyTest : public FlowTest, public ::testing::WithParamInterface<HomeBackCase> {
 public:
  // The table's functions are not members of the fixture, so they click through this public
  // method.
  void Press(std::string_view path) { Click(path); }
};

// The last screen is noted after open has run, not before. For the row PausePanel it is therefore
// the pause panel, and the press has to leave it there.
TEST_P(HomeBackKeyTest, OnePressDoesWhatTheLastScreenAsks) {
  StartAtHome();
  ASSERT_TRUE(AtHome());
  GetParam().open(*this, director());
  engine::Node* before = director().lastScreen();

  Back();

  EXPECT_EQ(world.quitRequested(), GetParam().quits);
  for (const char* s : GetParam().shown) EXPECT_TRUE(Shown(s)) << s;
  for (const char* s : GetParam().hidden) EXPECT_FALSE(Shown(s)) << s;
  EXPECT_EQ(director().lastScreen(), GetParam().lastScreen ? GetParam().lastScreen(director()) : before);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The pause and tutorial rows write the last screen directly, as they open no panel at home. They
// show that the back key trusts that record: it neither quits nor touches the home view, although
// no such panel is up.
INSTANTIATE_TEST_SUITE_P(
    LastScreens, HomeBackKeyTest,
    ::testing::Values(
        HomeBackCase{"HomeView", [](HomeBackKeyTest&, ViewManager&) {}, true, {"Home"}, {}, nullptr},
        HomeBackCase{"Settings",
                     [](HomeBackKeyTest& self, ViewManager&) { self.Press("Canvas/Home/Settings"); },
                     false,
                     {"Home"},
                     {"Settings"},
                     [](ViewManager& d) { return NodeOf(d.homeViewControl); }},
        HomeBackCase{"CharacterShop",
                     [](HomeBackKeyTest& self, ViewManager&) { self.Press("Canvas/Home/Shop"); },
                     false,
                     {"Home"},
                     {"CharacterShop"},
                     [](ViewManager& d) { return NodeOf(d.homeViewControl); }},
        HomeBackCase{"CoinShopOverTheCharacterShop",
                     [](HomeBackKeyTest& self, ViewManager&) {
                       // The order matters: the button for coins sits inside the character shop,
                       // which has to be open before it can be clicked. After the press the shop
                       // is up again and the home view stays hidden beneath it.
                       self.Press("Canvas/Home/Shop");
                       self.Press("Canvas/CharacterShop/Panel/GetCoins");
                     },
                     false,
                     {"CharacterShop"},
                     {"CoinShop", "Home"},
                     [](ViewManager& d) { return NodeOf(d.characterShop); }},
        HomeBackCase{"PausePanel",
                     [](HomeBackKeyTest&, ViewManager& d) { d.SetLastScreen(NodeOf(d.pause)); },
                     false,
                     {"Home"},
                     {"Pause"},
                     nullptr},
        HomeBackCase{"TutorialPanel",
                     [](HomeBackKeyTest&, ViewManager& d) { d.SetLastScreen(NodeOf(d.tutorial)); },
                     false,
                     {"Home"},
                     {"Tutorial"},
                     nullptr}),
    [](const ::testing::TestParamInfo<HomeBackCase>& p) { return std::string(p.param.name); });

// The first press is used up by the settings and hands the back key to the home view, which is why
// the second one quits.
TEST_F(FlowTest, BackClosesTheSettingsAndASecondPressQuits) {
  StartAtHome();
  Click("Canvas/Home/Settings");
  ASSERT_TRUE(Shown("Settings"));
  Back();
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_FALSE(world.quitRequested());
  Back();
  EXPECT_TRUE(world.quitRequested());
}

// The press comes once the loading view is up. It must neither quit nor stop the load, so the test
// goes on until the level is reached.
TEST_F(FlowTest, BackWhileLoadingDoesNothingAndTheLevelStillStarts) {
  StartAtHome();
  Click("Canvas/Home/Play");
  ASSERT_TRUE(RunUntil([&] { return Shown("Loading"); }));
  Back();
  EXPECT_FALSE(world.quitRequested());
  EXPECT_TRUE(RunUntil([&] { return InLevel(); }));
}

// ------------------------------------------------------------------------------ lastScreen

TEST_F(FlowTest, PauseThenHomeLeavesThePausePanelAsTheLastScreenUntilAHomeOverlayCloses) {
  // The last screen is a record and not a look at what is visible. Leaving by the pause panel's
  // home button does not rewrite it, so it survives the scene change and decides what the next
  // press at home does.
  StartInLevel();
  Back();
  ASSERT_TRUE(Shown("Pause"));
  Click("Canvas/Pause/Panel/Home");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the pause closes before the scene change waits";
  ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
  ASSERT_EQ(director().lastScreen(), NodeOf(director().pause));

  // Instead of quitting, the back key closes the pause panel that is no longer there, with
  // the click of any back press that closes a panel.
  OpenTrace();
  Back();
  std::size_t clicks = 0;
  // The trace was opened just before the press, so the sounds in it belong to that press and to
  // nothing earlier.
  for (const std::string& line : TraceLines("\"ev\":\"sound\""))
    if (line.find("\"click\"") != std::string::npos) ++clicks;
  EXPECT_EQ(clicks, 1u);
  EXPECT_FALSE(world.quitRequested());
  EXPECT_EQ(director().lastScreen(), NodeOf(director().pause));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Shown("Pause"));

  // Opening and closing the settings writes the home view as the last screen, and from then on a
  // press quits.
  Click("Canvas/Home/Settings");
  Click("Canvas/Settings/Panel/Close");
  EXPECT_EQ(director().lastScreen(), NodeOf(director().homeViewControl));
  Back();
  EXPECT_TRUE(world.quitRequested());
}

// Follows the record through a nest of screens: home, character shop, coin shop and back out.
// Closing the coin shop names the character shop and not home, so the back key unwinds one layer
// at a time.
TEST_F(FlowTest, OverlaysWriteTheLastScreenAndClosingTheCoinShopHandsItToTheCharacterShop) {
  StartAtHome();
  EXPECT_EQ(director().lastScreen(), NodeOf(director().homeViewControl)) << "set when the director starts";
  Click("Canvas/Home/Shop");
  EXPECT_EQ(director().lastScreen(), NodeOf(director().characterShop));
  EXPECT_FALSE(Shown("Home"));
  Click("Canvas/CharacterShop/Panel/GetCoins");
  EXPECT_EQ(director().lastScreen(), NodeOf(director().coinshop));
  Click("Canvas/CoinShop/Panel/Close");
  EXPECT_EQ(director().lastScreen(), NodeOf(director().characterShop));
  Click("Canvas/CharacterShop/Panel/Close");
  EXPECT_EQ(director().lastScreen(), NodeOf(director().homeViewControl));
  EXPECT_TRUE(Shown("Home"));
}

// Entering play raises both the pause's and the tutorial's closing; the player hears one click
// for the one panel closed, and none when a level starts with nothing to close.
struct CloseClickCase {
  const char* name;
  bool tutorial;          // the tutorial is open, else the pause panel
  const char* closeWith;  // the control that closes it, or nullptr for the back key
};

class CloseClickTest : public FlowTest, public ::testing::WithParamInterface<CloseClickCase> {};

// The panel is opened before the trace, so that sounds from opening it are not counted. Two frames
// after the closing give a second click time to show up, and the count must still be one.
TEST_P(CloseClickTest, OneClickPerClosedPanel) {
  StartInLevel();
  if (GetParam().tutorial) {
    IngameManager::Instance()->CallTutorial();
  } else {
    // In play the back key opens the pause panel, which is the panel this row then closes.
    Back();
  }
  Frames(1);
  OpenTrace();
  if (GetParam().closeWith) {
    Click(GetParam().closeWith);
  } else {
    Back();
  }
  Frames(2);
  ASSERT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Playing);
  std::size_t clicks = 0;
  for (const std::string& line : TraceLines("\"ev\":\"sound\""))
    if (line.find("\"click\"") != std::string::npos) ++clicks;
  EXPECT_EQ(clicks, 1u);
}

// Both panels are closed in both ways, by their own button and by the back key, because each way
// has to end in the same single click.
INSTANTIATE_TEST_SUITE_P(
    Closings, CloseClickTest,
    ::testing::Values(CloseClickCase{"TutorialButton", true, "Canvas/Tutorial/Panel/Close"},
                      CloseClickCase{"TutorialBackKey", true, nullptr},
                      CloseClickCase{"PauseResume", false, "Canvas/Pause/Panel/Resume"},
                      CloseClickCase{"PauseBackKey", false, nullptr}),
    [](const ::testing::TestParamInfo<CloseClickCase>& p) { return std::string(p.param.name); });

// Here the trace is opened before the level starts, so the whole start is covered, and each sound
// line is checked on its own to name the offending one.
TEST_F(FlowTest, ALevelThatStartsWithNothingToCloseDoesNotClick) {
  OpenTrace();
  StartInLevel();
  Frames(2);
  for (const std::string& line : TraceLines("\"ev\":\"sound\""))
    EXPECT_EQ(line.find("\"click\""), std::string::npos) << line;
}

// Closing either panel brings back play and normal time but leaves the record on the panel just
// closed. While the level runs this does no harm, as its state is what the back key follows there.
TEST_F(FlowTest, ClosingPauseAndTutorialLeavesTheLastScreenOnTheClosedPanel) {
  StartInLevel();
  IngameManager& level = *IngameManager::Instance();
  level.CallTutorial();
  Frames(1);
  EXPECT_EQ(director().lastScreen(), NodeOf(director().tutorial));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Click("Canvas/Tutorial/Panel/Close");
  EXPECT_EQ(level.IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(director().lastScreen(), NodeOf(director().tutorial));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  // The record still names the closed tutorial at this point, yet the press pauses, because the
  // level is playing.
  Back();
  Click("Canvas/Pause/Panel/Resume");
  EXPECT_EQ(level.IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(director().lastScreen(), NodeOf(director().pause));
  EXPECT_FALSE(Shown("Pause"));
}

// ------------------------------------------------------------------------------ scene starts

struct SceneViewCase {
  // Handed to the director as a plain name. No scene is loaded for it, so names without a view can
  // be tried too.
  const char* scene;
  const char* shown;  // nullptr: nothing changes
};

class SceneViewTest : public FlowTest, public ::testing::WithParamInterface<SceneViewCase> {};

// Calls the director's handler directly, with the game resting at home, to test the choice of view
// apart from the loading itself.
TEST_P(SceneViewTest, EachSceneStartShowsItsViewAndHidesTheOthers) {
  StartAtHome();
  // All three are switched on first. Otherwise a view that was hidden already would pass without
  // the handler having done anything.
  for (const char* view : {"Home", "Ingame", "Loading"}) Screen(view)->SetActive(true);

  director().OnLoadingSceneDone(GetParam().scene);

  for (const char* view : {"Home", "Ingame", "Loading"}) {
    // For "Home" only the home view is expected. For "Start" the row has no view, so all three
    // must stay as they were set, which is up. The string_view makes this a comparison of text and
    // not of pointers.
    const bool expected = !GetParam().shown || std::string_view(view) == GetParam().shown;
    EXPECT_EQ(Shown(view), expected) << view;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneViewTest,
                         ::testing::Values(SceneViewCase{"Home", "Home"}, SceneViewCase{"Ingame", "Ingame"},
                                           SceneViewCase{"Loading", "Loading"},
                                           SceneViewCase{"Start", nullptr}, SceneViewCase{"", nullptr}),
                         [](const ::testing::TestParamInfo<SceneViewCase>& p) {
                           // A test name may not be empty, so the row with the empty scene name
                           // gets a word of its own.
                           return p.param.scene[0] ? std::string(p.param.scene) : std::string("Empty");
                         });

// The level is stored before the game starts, since the label is filled during the home start.
TEST_F(FlowTest, TheHomeStartShowsTheSavedLevel) {
  engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 6);
  StartAtHome();
  ASSERT_TRUE(AtHome());
  EXPECT_EQ(director().homeViewControl->currentLevelTxt->text(), "6");
}

// ------------------------------------------------------------------------------ start-up

TEST_F(FlowTest, AFirstRunStartsWithTenCoins) {
  StartAtHome();
  // The fallback of -1 keeps a missing key apart from a stored balance of 0.
  EXPECT_EQ(engine::Prefs::GetInt("currency", -1), FirstRunGrants::kFirstRunCoins);
}

// What counts is that the key exists, not its value. A player who has spent everything must not be
// given the first-run coins again.
TEST_F(FlowTest, AStoredEmptyBalanceStaysEmpty) {
  engine::Prefs::SetInt("currency", 0);
  StartAtHome();
  EXPECT_EQ(engine::Prefs::GetInt("currency", -1), 0);
}

// The flag set on the first director marks its state, so a copy that took over or reset it would
// be noticed. The frame lets the removal take effect, and the copy's whole node has to go, not
// just the component.
TEST_F(FlowTest, ASecondDirectorRemovesItselfAndTheFirstKeepsItsState) {
  StartAtHome();
  ViewManager* first = ViewManager::Instance();
  first->isTutorialShown = true;
  engine::Node* copy = world.CreateNode("Canvas Copy");
  copy->AddComponent<ViewManager>();
  Frames(1);
  EXPECT_EQ(ViewManager::Instance(), first);
  EXPECT_TRUE(first->isTutorialShown);
  EXPECT_EQ(world.Find("Canvas Copy"), nullptr);
}

// ------------------------------------------------------------------------------ player colour

TEST_F(FlowTest, TheDefaultCharacterTakesOnePaletteColourForBallAndTrail) {
  StartAtHome();
  ViewManager& d = director();
  // A stored selection this build has no ball for shows the default ball, coloured like it.
  for (int i = 0; i < 8; ++i) {
    // Values outside the range on both sides, with kCount as the first one past the end, alternate
    // with the valid 0. Each must end in a matching pair of ball and trail.
    const int stored[] = {0, -1, CharacterModels::kCount, 0, 99, 0, INT_MIN, 0};
    engine::Prefs::SetInt("selected_type", stored[i]);
    d.SetPlayerColor();
    const glm::vec4 body = d.look.playerMat->color();
    EXPECT_EQ(d.look.playerTrailMat->GetColor("_EmissionColor"), body);
    // Any palette entry is accepted: the test requires a colour from the palette and does not fix
    // which one.
    EXPECT_NE(std::find(d.look.playerColor.begin(), d.look.playerColor.end(), body),
              d.look.playerColor.end());
  }
}

struct TrailCase {
  // Stored as the selected type before the colours are set.
  int character;
  // The trail colour expected, from the palette or fixed.
  std::function<glm::vec4(const std::vector<glm::vec4>&)> trail;
};

class TrailColourTest : public FlowTest, public ::testing::WithParamInterface<TrailCase> {};

// Ball and trail are given two marker colours first. Afterwards the ball must still carry its own,
// which shows that it was not written, while the trail must have changed to the row's colour.
TEST_P(TrailColourTest, OtherCharactersOnlyRecolourTheTrail) {
  StartAtHome();
  ViewManager& d = director();
  const glm::vec4 body{0.1f, 0.2f, 0.3f, 1.0f};
  const glm::vec4 trail{0.4f, 0.5f, 0.6f, 1.0f};
  d.look.playerMat->SetColor(body);
  d.look.playerTrailMat->SetColor("_EmissionColor", trail);
  engine::Prefs::SetInt("selected_type", GetParam().character);

  d.SetPlayerColor();

  EXPECT_EQ(d.look.playerMat->color(), body);
  const glm::vec4 expected = GetParam().trail ? GetParam().trail(d.look.playerColor) : trail;
  EXPECT_EQ(d.look.playerTrailMat->GetColor("_EmissionColor"), expected);
}

// The palette rows name positions in playerColor, the highest being 10, so the palette needs at
// least eleven entries, and reordering it changes what these characters get. Characters 3, 5 and 8
// share entry 4, and 9 and 10 share entry 0. Number 11 takes its trail from the character models
// instead.
INSTANTIATE_TEST_SUITE_P(
    Characters, TrailColourTest,
    ::testing::Values(TrailCase{1, [](const auto& p) { return p[10]; }},
                      TrailCase{2, [](const auto& p) { return p[9]; }},
                      TrailCase{3, [](const auto& p) { return p[4]; }},
                      TrailCase{4, [](const auto&) { return glm::vec4(1, 1, 1, 1); }},
                      TrailCase{5, [](const auto& p) { return p[4]; }},
                      TrailCase{6, [](const auto&) { return glm::vec4(0, 0, 0, 1); }},
                      TrailCase{7, [](const auto&) { return glm::vec4(1, 0, 0, 1); }},
                      TrailCase{8, [](const auto& p) { return p[4]; }},
                      TrailCase{9, [](const auto& p) { return p[0]; }},
                      TrailCase{10, [](const auto& p) { return p[0]; }},
                      TrailCase{11, [](const auto&) { return CharacterModels::SignatureColors()[11]; }}),
    [](const ::testing::TestParamInfo<TrailCase>& p) {
      return "Character" + std::to_string(p.param.character < 0 ? 99 : p.param.character);
    });

// ------------------------------------------------------------------------------ bad input

TEST_F(FlowTest, HammeringPlayAndBackDuringTheRequestLoadsOneSceneChange) {
  StartAtHome();
  OpenTrace();
  Click("Canvas/Home/Play");
  ASSERT_TRUE(director().sceneChangeInProgress());
  int frames = 0;
  // Until the loading scene is up.
  while (world.activeScene() != "Loading" && frames++ < 120) {
    EXPECT_NE(TryClick("Canvas/Home/Play"), engine::EventSystem::ClickResult::Queued);
    EXPECT_NE(TryClick("Canvas/Home/Settings"), engine::EventSystem::ClickResult::Queued);
    // Asks for another scene through the director itself, past the buttons. If it replaced the
    // first request or were queued behind it, Home would turn up in the trace below.
    director().LoadScene("Home", ViewManager::kSceneChangeDelay);
    engine::Input::QueueBack();
    Frames(1);
  }
  Frames(1);
  ASSERT_TRUE(Shown("Loading"));
  EXPECT_FALSE(world.quitRequested());
  EXPECT_FALSE(Shown("Settings"));
  ASSERT_TRUE(RunUntil([&] { return InLevel(); }));
  // Gives a late second change time to start before the trace is read.
  RunSeconds(1.0f);
  const std::vector<std::string> scenes = TraceLines("\"ev\":\"scene\"");
  // Exactly the loading scene and the level. Stopping here on a wrong count also keeps the two
  // lookups below within the list.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_NE(scenes[0].find("\"Loading\""), std::string::npos);
  EXPECT_NE(scenes[1].find("\"Ingame\""), std::string::npos);
}

// The trace starts in the level, so its two scene lines belong to the way home alone: the loading
// scene, then Home. The time scale is checked at the end because a late resume or pause could have
// left it at 0.
TEST_F(FlowTest, TappingEveryPauseControlAfterHomeLeavesOneSceneChangeAndTimeRunning) {
  StartInLevel();
  OpenTrace();
  Back();
  Click("Canvas/Pause/Panel/Home");
  for (const char* control :
       {"Canvas/Pause/Panel/Restart", "Canvas/Pause/Panel/Resume", "Canvas/Pause/Panel/Close",
        "Canvas/Pause/Panel/Home", "Canvas/Ingame/Playing/Pause"}) {
    // None of these taps may be accepted, and a frame after each gives any effect the chance to
    // appear before the next.
    EXPECT_NE(TryClick(control), engine::EventSystem::ClickResult::Queued) << control;
    Frames(1);
  }
  ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  const std::vector<std::string> scenes = TraceLines("\"ev\":\"scene\"");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_NE(scenes[1].find("\"Home\""), std::string::npos);
}

// The test does not assume that every press toggles the pause. It requires that the time scale and
// the panel agree with the state after each one, and stops at the first press where they do not.
TEST_F(FlowTest, HammeringBackInTheLevelKeepsTimeInStepWithThePause) {
  StartInLevel();
  IngameManager& level = *IngameManager::Instance();
  for (int i = 0; i < 90; ++i) {
    Back();
    const bool paused = level.IngameState() == IngameState::Ingame_Pause;
    ASSERT_EQ(engine::Time::timeScale(), paused ? 0.0f : 1.0f) << "after press " << i;
    ASSERT_EQ(Shown("Pause"), paused) << "after press " << i;
  }
  // Leaves the pause if the last press ended in it, so the closing checks hold for either outcome.
  if (level.IngameState() == IngameState::Ingame_Pause) Back();
  EXPECT_EQ(level.IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Coming back must not resume by itself: the player returns to a standing level and an open panel.
// Two frames are run so that a delayed resume would show.
TEST_F(FlowTest, GoingToTheBackgroundInPlayPausesTheLevelAndComingBackKeepsItPaused) {
  StartInLevel();
  world.SendApplicationPause(true);
  Frames(1);
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Pause);
  world.SendApplicationPause(false);
  Frames(2);
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Pause);
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
