// The level's state machine: operations, announcements, the revive rule, completion, the
// platform query and the progress sent to the HUD.
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/storage/prefs_store.h"
#include "game/level/stack_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/view_manager.h"
#include "level_scene.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

using Kelvaro::IngameState;
using level_test::LevelSceneTest;
using level_test::OneBandTable;

// The minimum equals the maximum, so the tower has exactly 40 rings whatever the seed, and a test
// can work out its progress in advance: 10 smashed rings are 10/40 = 0.25.
const char* kFortyRings = R"({"stackType": "STACK_8_PARTS", "minStackNumber": 40, "maxStackNumber": 40})";
const char* kThreeRings = R"({"stackType": "STACK_6_PARTS", "minStackNumber": 3, "maxStackNumber": 3})";

// Level 10 and up: play starts without the tutorial.
constexpr int kPlainLevel = 10;

// Tests drive the manager directly, with no player input. `log`, from the base fixture, records
// the announced states, while `Saved` and `HudProgress` read the effects a level has outside the
// manager.
class LevelStateTest : public LevelSceneTest {
 protected:
  // The saved level is written before `Start`, because the level is built during the frames that
  // `Start` runs. The log is emptied afterwards, so a test sees just what its own calls announce.
  // A `testingLevel` of 0 plays the saved level; another value is played in its place.
  IngameManager& StartAt(int savedLevel, const char* groups = kThreeRings, int testingLevel = 0) {
    engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, savedLevel);
    game::IngameTuning t;
    t.testingLevel = testingLevel;
    IngameManager& m = Start(OneBandTable(groups), t);
    log.states.clear();
    return m;
  }
  // The fallback of -1 cannot be mistaken for a real level, so a missing key shows up as a failed
  // comparison.
  int Saved() const { return engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, -1); }
  float HudProgress() const {
    return ViewManager::Instance()->ingameViewControl->playingViewControl->levelProgress();
  }
};

TEST_F(LevelStateTest, ANewManagerHoldsGameOverUntilItsLevelStarts) {
  IngameManager fresh;
  // Game over as the initial state makes the first write of play a real change. Writing the state
  // a manager already holds announces nothing, so one that began in play would start its level
  // silently.
  EXPECT_EQ(fresh.IngameState(), IngameState::Ingame_GameOver);
  StartAt(kPlainLevel);
  // The first announcement of a level is play, from game over.
  EXPECT_EQ(IngameManager::Instance()->IngameState(), IngameState::Ingame_Playing);
}

// The steps are plain function pointers, so the lambdas in the table must not capture anything;
// whatever they need comes in through the manager.
struct TransitionCase {
  const char* name;
  void (*before)(IngameManager&);  // brings the level into the starting state
  void (*op)(IngameManager&);
  IngameState to;
};

// Rows with an empty `before` begin in play, the state `StartAt` leaves behind. The others reach
// their starting state through the manager's own operations.
const TransitionCase kTransitions[] = {
    {"PlayingPause", [](IngameManager&) {}, [](IngameManager& m) { m.Pause(); }, IngameState::Ingame_Pause},
    {"PausePauseClosed", [](IngameManager& m) { m.Pause(); }, [](IngameManager& m) { m.PauseClosed(); },
     IngameState::Ingame_Playing},
    {"PlayingRevive", [](IngameManager&) {}, [](IngameManager& m) { m.Revive(); },
     IngameState::Ingame_Revive},
    {"ReviveSetContinueGame", [](IngameManager& m) { m.Revive(); },
     [](IngameManager& m) { m.SetContinueGame(); }, IngameState::Ingame_Playing},
    {"ReviveGameOver", [](IngameManager& m) { m.Revive(); }, [](IngameManager& m) { m.GameOver(); },
     IngameState::Ingame_GameOver},
    {"PlayingGameOver", [](IngameManager&) {}, [](IngameManager& m) { m.GameOver(); },
     IngameState::Ingame_GameOver},
    {"PlayingCallTutorial", [](IngameManager&) {}, [](IngameManager& m) { m.CallTutorial(); },
     IngameState::Ingame_Tutorial},
    {"TutorialTutorialClosed", [](IngameManager& m) { m.CallTutorial(); },
     [](IngameManager& m) { m.TutorialClosed(); }, IngameState::Ingame_Playing},
    {"PlayingCompletedLevel", [](IngameManager&) {}, [](IngameManager& m) { m.CompletedLevel(); },
     IngameState::Ingame_CompletedLevel},
    {"PauseCoinShop", [](IngameManager& m) { m.Pause(); },
     [](IngameManager& m) { m.ContinueWithStarsOpenShop(); }, IngameState::Ingame_CoinShop},
};

class TransitionTest : public LevelStateTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, EntersAndAnnouncesTheNewStateOnce) {
  IngameManager& m = StartAt(kPlainLevel);
  GetParam().before(m);
  // Drops what `before` announced. In PausePauseClosed, for example, the log would otherwise hold
  // Pause as well as Playing.
  log.states.clear();
  GetParam().op(m);
  EXPECT_EQ(m.IngameState(), GetParam().to);
  // Comparing the whole list catches a missing announcement, a repeated one and a detour through
  // another state.
  EXPECT_EQ(log.states, (std::vector{GetParam().to}));
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, TransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LevelStateTest, WritingTheCurrentStateAnnouncesNothing) {
  IngameManager& m = StartAt(kPlainLevel);
  // Closing the pause or the tutorial writes play, which is already the current state here, so
  // neither call may reach the listeners.
  m.PauseClosed();
  m.TutorialClosed();
  EXPECT_TRUE(log.states.empty());
  m.GameOver();
  m.GameOver();
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_GameOver}));
}

TEST_F(LevelStateTest, CallTutorialMarksTheTutorialShown) {
  IngameManager& m = StartAt(kPlainLevel);
  // Proves the flag was still clear after the scene started, so the check below can credit
  // `CallTutorial` with setting it.
  ASSERT_FALSE(ViewManager::Instance()->isTutorialShown);
  m.CallTutorial();
  EXPECT_TRUE(ViewManager::Instance()->isTutorialShown);
}

// The flag belongs to the attempt: it is set once the level has been revived and continued, and
// loading the in-game scene again clears it.
TEST_F(LevelStateTest, OneReviveALevelAttempt) {
  IngameManager& m = StartAt(kPlainLevel);
  EXPECT_FALSE(m.IsRevived());
  m.Revive();
  m.SetContinueGame();
  EXPECT_TRUE(m.IsRevived());
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_Revive, IngameState::Ingame_Playing}));
  // The next attempt has its revive again.
  EXPECT_FALSE(Restart().IsRevived());
}

TEST_F(LevelStateTest, CompletionSavesTheNextLevel) {
  IngameManager& m = StartAt(41);
  m.CompletedLevel();
  EXPECT_EQ(Saved(), 42);
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_CompletedLevel}));
}

// A kill right after the completion is shown must not cost the level: by the time anything
// hears of it, the next level is on disk (read back through a second store on the file).
TEST_F(LevelStateTest, CompletionIsOnDiskBeforeItIsAnnounced) {
  engine::TempFolder folder;
  // Replaces the fixture's in-memory store, and must come before `StartAt` so that level 41 is
  // written to the file as well.
  engine::Prefs::Install(engine::PrefsStore::Open(folder.path()));
  IngameManager& m = StartAt(41);
  struct OnDiskAtAnnounce {
    std::filesystem::path folder;
    std::vector<int> seen;
    void OnState(IngameState) {
      // Opens a new store at each announcement, so the value comes from the file and not from the
      // memory of the store the game is using.
      seen.push_back(engine::PrefsStore::Open(folder)->GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, -1));
    }
  } probe{folder.path(), {}};
  // Added after the level has started, so the announcement of play is not recorded and `seen`
  // holds the completion alone.
  IngameManager::GameStateChanged.Add<&OnDiskAtAnnounce::OnState>(&probe);
  m.CompletedLevel();
  // The event is static and the probe is a local, so the handler has to go before the probe does.
  IngameManager::GameStateChanged.Remove<&OnDiskAtAnnounce::OnState>(&probe);
  EXPECT_EQ(probe.seen, std::vector<int>{42});
  // Detaches the file-backed store while `folder` is still in scope.
  engine::Prefs::Install(nullptr);
}

TEST_F(LevelStateTest, CompletingATestLevelSavesNothing) {
  // Plays level 12 over a saved level of 30. A save made by mistake would leave 13 or 31, and both
  // differ from the expected 30.
  IngameManager& m = StartAt(30, kThreeRings, 12);
  m.CompletedLevel();
  EXPECT_EQ(Saved(), 30);
  EXPECT_EQ(m.IngameState(), IngameState::Ingame_CompletedLevel);
}

// What the services hear of a completion: the level, once the next one is already saved.
struct CompletionReports {
  // The event holds this object's address until the destructor removes it, so the object must stay
  // where it is. The fixture clears `GameStateChanged` but not this event, which makes the removal
  // necessary.
  CompletionReports() { IngameManager::LevelCompleted.Add<&CompletionReports::Heard>(this); }
  ~CompletionReports() { IngameManager::LevelCompleted.Remove<&CompletionReports::Heard>(this); }
  void Heard(int level) {
    levels.push_back(level);
    // Reads the save inside the handler, which captures the order of the two steps: for level 41
    // it finds 42 if the save came first and 41 if it came later.
    savedWhenHeard.push_back(engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, -1));
  }
  std::vector<int> levels;
  std::vector<int> savedWhenHeard;
};

TEST_F(LevelStateTest, ACompletionIsReportedOnceTheNextLevelIsSavedAndATestLevelIsNot) {
  CompletionReports reports;
  StartAt(41).CompletedLevel();
  EXPECT_EQ(reports.levels, std::vector{41});
  EXPECT_EQ(reports.savedWhenHeard, std::vector{42});
  // A second level in the same world, with the recorder still listening. The list staying at {41}
  // shows that test level 12 was not reported.
  StartAt(30, kThreeRings, 12).CompletedLevel();
  EXPECT_EQ(reports.levels, std::vector{41});
}

TEST_F(LevelStateTest, CompletingTheLargestLevelKeepsItInsteadOfWrappingNegative) {
  IngameManager& m = StartAt(INT_MAX);
  // Makes sure the level was not lowered while loading; otherwise the step past INT_MAX, where
  // adding one overflows an int, would not be exercised.
  ASSERT_EQ(m.CurrentLevel(), INT_MAX);
  m.CompletedLevel();
  EXPECT_EQ(Saved(), INT_MAX);
}

TEST_F(LevelStateTest, LosingLeavesTheSavedLevel) {
  IngameManager& m = StartAt(41);
  m.Revive();
  m.GameOver();
  EXPECT_EQ(Saved(), 41);
}

TEST_F(LevelStateTest, CelebrationEffectsWaitForCompletion) {
  IngameManager& m = StartAt(kPlainLevel);
  // With an empty list both loops below would pass without checking anything.
  ASSERT_FALSE(m.completedLevelEffects.empty());
  for (const engine::ParticleSystem* e : m.completedLevelEffects) EXPECT_FALSE(e->node()->activeSelf());
  m.CompletedLevel();
  Frames(1);
  for (const engine::ParticleSystem* e : m.completedLevelEffects) {
    // Being active in the hierarchy also needs every parent to be active, so this is stricter than
    // the node's own flag checked above.
    EXPECT_TRUE(e->node()->activeInHierarchy());
    EXPECT_TRUE(e->isPlaying());
  }
}

TEST_F(LevelStateTest, ProgressIsTheShareOfRingsSmashed) {
  IngameManager& m = StartAt(kPlainLevel, kFortyRings);
  ASSERT_EQ(m.totalStack(), 40);
  // A smashed ring leaves `stacks` at once, so `front()` is a different ring on each pass. Keeping
  // a reference to the first one would not count down the tower.
  for (int i = 0; i < 10; ++i) m.stacks.front()->ShatterAllParts();
  EXPECT_EQ(m.currentBrokenStack(), 10);
  EXPECT_FLOAT_EQ(HudProgress(), 0.25f);
  while (!m.stacks.empty()) m.stacks.front()->ShatterAllParts();
  EXPECT_FLOAT_EQ(HudProgress(), 1.0f);
}

TEST_F(LevelStateTest, PlatformQueryFollowsTheTopRingDownToThePlatform) {
  IngameManager& m = StartAt(kPlainLevel);
  // The query writes this through a reference: the ring whose top it measured, or null once the
  // platform is the closest surface.
  StackController* ring = nullptr;
  EXPECT_FLOAT_EQ(m.GetTopYAxisOfClosestPlatform(ring), m.stacks[0]->GetTopYAxis());
  EXPECT_EQ(ring, m.stacks[0]);
  // The top ring of a fresh tower: its top face, half a ring above its centre at -1.
  EXPECT_NEAR(ring->GetTopYAxis(), -0.75f, 1e-4f);

  while (!m.stacks.empty()) m.stacks.front()->ShatterAllParts();
  EXPECT_FLOAT_EQ(m.GetTopYAxisOfClosestPlatform(ring), m.bottomPillarTrans->position().y);
  EXPECT_EQ(ring, nullptr);
}

// The query has a side effect: it starts a short pulse on a ring that smashing has exposed. The
// first ring of a level was exposed by nothing and must keep its scale.
TEST_F(LevelStateTest, OnlyRingsExposedBySmashingPulseWhenQueried) {
  IngameManager& m = StartAt(kPlainLevel);
  StackController* ring = nullptr;
  StackController* top = m.stacks[0];
  const glm::vec3 rest = top->node()->localScale();
  m.GetTopYAxisOfClosestPlatform(ring);
  RunSeconds(0.1f);
  EXPECT_EQ(top->node()->localScale(), rest) << "the first ring of a level pulsed";

  top->ShatterAllParts();
  StackController* next = m.stacks[0];
  // The rest scale is read before the query, since the query itself starts the pulse.
  const glm::vec3 nextRest = next->node()->localScale();
  m.GetTopYAxisOfClosestPlatform(ring);
  ASSERT_EQ(ring, next);
  RunSeconds(0.1f);  // inside the pulse
  EXPECT_NEAR(next->node()->localScale().x, nextRest.x * 1.2f, 1e-5f);
  RunSeconds(0.1f);  // after it
  // Exact equality, so the pulse must put the stored scale back and not merely come close to it.
  EXPECT_EQ(next->node()->localScale(), nextRest);
}

TEST_F(LevelStateTest, ReviveWaitTimeComesFromTheTuning) {
  // Calls `Start` directly because `StartAt` builds its own tuning and has no parameter for the
  // wait time.
  game::IngameTuning t;
  t.reviveWaitTime = 7.5f;
  EXPECT_FLOAT_EQ(Start(OneBandTable(kThreeRings), t).ReviveWaitTime(), 7.5f);
}

}  // namespace
