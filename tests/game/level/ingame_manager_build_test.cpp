// The level builder: what a started in-game scene holds, built from small band tables.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/center_pillar_controller.h"
#include "game/level/pool_manager.h"
#include "game/level/ring_geometry.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/view_manager.h"
#include "level_scene.h"

namespace {

using Kelvaro::IngameState;
using Kelvaro::StackType;
using level_test::LevelSceneTest;
using level_test::OneBandTable;

// Positions and angles are sums of floats, so they are compared within this distance.
constexpr float kTolerance = 1e-3f;

// Two groups of 3 and 2 rings with different base angles and twists.
const char* kThreeAndTwo =
    R"({"stackType": "STACK_8_PARTS", "minStackNumber": 3, "maxStackNumber": 3, "firstStackAngle": 10,
        "rotationChangeAmount": 5},
       {"stackType": "STACK_6_PARTS", "minStackNumber": 2, "maxStackNumber": 2, "firstStackAngle": 100,
        "rotationChangeAmount": 7})";

// Gives the indices of the deadly segments within the ring; an empty set means that the ring is
// safe.
std::set<int> DeadlyIndices(const StackController& ring) {
  std::set<int> out;
  for (std::size_t i = 0; i < ring.stackPartControls.size(); ++i)
    if (ring.stackPartControls[i]->IsDeadlyPart()) out.insert(static_cast<int>(i));
  return out;
}

// Default tuning apart from the level to play, which then takes the place of the saved one. Most
// cases use 10, the lowest level without a tutorial.
game::IngameTuning Testing(int level) {
  game::IngameTuning t;
  t.testingLevel = level;
  return t;
}

using LevelBuilderTest = LevelSceneTest;

TEST_F(LevelBuilderTest, RingsStandDownFromTheTopAndTheTwistRunsOnAcrossGroups) {
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), Testing(10));
  ASSERT_EQ(m.stacks.size(), 5u);
  // The tops go down from -1 in steps of 2, with no extra gap where one group meets the next.
  const float heights[] = {-1, -3, -5, -7, -9};
  // The groups come in a random order, each whole: the shape tells which group a ring is in.
  const StackType firstType = m.stacks[0]->StackType();
  for (int k = 0; k < 5; ++k) {
    const StackController& ring = *m.stacks[static_cast<std::size_t>(k)];
    EXPECT_NEAR(ring.node()->position().y, heights[k], kTolerance) << "ring " << k;
    EXPECT_EQ(ring.towerIndex(), k);
    const bool eight = ring.StackType() == StackType::STACK_8_PARTS;
    const float base = eight ? 10.0f : 100.0f;
    const float step = eight ? 5.0f : 7.0f;
    // The twist is multiplied by the ring's place in the tower, not in its group. With the 8-part
    // group first, the first 6-part ring is ring 3 and stands at 100 + 7 * 3 = 121, not at 100.
    EXPECT_FLOAT_EQ(ring.yAngle(), base + step * static_cast<float>(k)) << "ring " << k;
    const int firstGroupSize = firstType == StackType::STACK_8_PARTS ? 3 : 2;
    // All rings of the first group come before any of the second, so the shape may change only
    // once, after 3 or 2 rings.
    EXPECT_EQ(ring.StackType() == firstType, k < firstGroupSize) << "ring " << k;
  }
  // The total is fixed when the level is built; before any smash the count of rings still equals
  // it.
  EXPECT_EQ(m.totalStack(), 5);
  EXPECT_EQ(m.stackCount(), 5);
}

TEST_F(LevelBuilderTest, GroupOrderIsRandomAndEveryGroupIsUsedOnce) {
  std::set<StackType> firstShapes;
  // Stops as soon as both groups have been first. With an even draw, one group leading for all 16
  // seeds has a chance of 1 in 32768, and the fixed seeds make the result repeat.
  for (uint32_t seed = 1; seed <= 16 && firstShapes.size() < 2; ++seed) {
    engine::Random::Seed(seed);
    // The scene is started once and then restarted, each time after seeding, so that the build
    // draws from the new seed.
    IngameManager& m = firstShapes.empty() ? Start(OneBandTable(kThreeAndTwo), Testing(10)) : Restart();
    ASSERT_EQ(m.listStackData().size(), 2u);
    // Two entries of different shapes mean that neither group was dropped or taken twice.
    EXPECT_NE(m.listStackData()[0].StackType(), m.listStackData()[1].StackType());
    firstShapes.insert(m.listStackData()[0].StackType());
  }
  EXPECT_EQ(firstShapes.size(), 2u) << "one group always came first";
}

TEST_F(LevelBuilderTest, ASeededRunBuildsTheSameTower) {
  const std::string table = OneBandTable(
      R"({"stackType": "STACK_8_PARTS", "minStackNumber": 2, "maxStackNumber": 9},
         {"stackType": "STACK_6_PARTS", "minStackNumber": 2, "maxStackNumber": 9},
         {"stackType": "STACK_10_PARTS", "minStackNumber": 2, "maxStackNumber": 9})");
  // The list of shapes from top to bottom shows both random choices at once: the order of the
  // groups and how many rings each one got.
  const auto shapes = [](const IngameManager& m) {
    std::vector<StackType> out;
    for (const StackController* r : m.stacks) out.push_back(r->StackType());
    return out;
  };
  engine::Random::Seed(77);
  const std::vector<StackType> first = shapes(Start(table, Testing(10)));
  // The first build has used up random numbers, so the seed must be set again before the restart.
  engine::Random::Seed(77);
  EXPECT_EQ(shapes(Restart()), first);
}

TEST_F(LevelBuilderTest, PillarSpansTheTowerAndThePlatformSitsUnderIt) {
  game::IngameTuning t = Testing(10);
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), t);
  const float h = Kelvaro::kRingHeight;
  const float s = t.stackSpace;
  const float y0 = t.pillarYPosition;
  // From the top ring to the bottom ring, one ring height, the pillar's own height, and 5.5.
  const float expected = s * 4.0f + h + y0 + 5.5f;
  // Pins the sum itself, so that a changed default is noticed here: four gaps of 2 make 8, the
  // ring height and pillar position add 2.75, and 5.5 comes on top.
  EXPECT_NEAR(expected, 16.25f, 1e-5f);
  EXPECT_NEAR(m.centerPillarControl->node()->localScale().y, expected, kTolerance);
  EXPECT_EQ(m.centerPillarControl->node()->localScale().x, 1.0f);
  // 5.5 - 16.25 puts the platform at -10.75, while the lowest ring is centred at -9.
  EXPECT_NEAR(m.bottomPillarTrans->localPosition().y, 5.5f - expected, kTolerance);
  EXPECT_NEAR(m.bottomPillarTrans->localPosition().z, t.stackZPosition, kTolerance);
  // The platform's top lies below the lowest ring's bottom face.
  EXPECT_LT(m.bottomPillarTrans->position().y, m.stacks.back()->node()->position().y - h / 2.0f);
}

// A level and whether its pillar must keep to one direction.
struct RotationCase {
  int level;
  bool isStatic;
};

class PillarRotationModeTest : public LevelSceneTest, public ::testing::WithParamInterface<RotationCase> {};

// Both conditions have to hold: 18 is below twenty but even, and 21 is odd but too high, so both
// turn either way.
TEST_P(PillarRotationModeTest, OddLevelsBelowTwentyTurnOneWay) {
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), Testing(GetParam().level));
  // The pillar turns in both modes; only the choice of direction differs.
  ASSERT_TRUE(m.centerPillarControl->canRotate());
  EXPECT_EQ(m.centerPillarControl->centerPillarData().IsStaticRotation(), GetParam().isStatic);
}

INSTANTIATE_TEST_SUITE_P(Levels, PillarRotationModeTest,
                         ::testing::Values(RotationCase{1, true}, RotationCase{7, true},
                                           RotationCase{19, true}, RotationCase{2, false},
                                           RotationCase{18, false}, RotationCase{20, false},
                                           RotationCase{21, false}, RotationCase{51, false}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

TEST_F(LevelBuilderTest, FirstRunSavesLevelOneAndBuildsIt) {
  IngameManager& m = Start(OneBandTable(kThreeAndTwo));
  EXPECT_EQ(m.CurrentLevel(), 1);
  // Checks that the key exists, since reading a number alone would not tell a stored value from a
  // default.
  EXPECT_TRUE(engine::Prefs::HasKey(PlayerPrefsKey::SAVED_LEVEL_PPK));
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK), 1);
}

TEST_F(LevelBuilderTest, SavedLevelIsPlayed) {
  engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 30);
  EXPECT_EQ(Start(OneBandTable(kThreeAndTwo)).CurrentLevel(), 30);
}

TEST_F(LevelBuilderTest, TestingLevelIsPlayedOverTheSavedOne) {
  engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 30);
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), Testing(7));
  EXPECT_EQ(m.CurrentLevel(), 7);
  // The level under test must not leak into the player's save.
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK), 30);
}

TEST_F(LevelBuilderTest, TestingLevelStillCreatesTheSaveOnAFirstRun) {
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), Testing(7));
  EXPECT_EQ(m.CurrentLevel(), 7);
  // The default of -1 differs from the expected 1, so a missing key cannot pass for a created
  // save.
  EXPECT_EQ(engine::Prefs::GetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, -1), 1);
}

// Three bands: 1-9, 10-19, 20 and up. A band's maxLevel is not part of it.
const char* kThreeBands = R"({"bands": [
  {"minLevel": 1, "maxLevel": 10, "hudColor": "#FF0000", "recipes": [[{"stackType": "STACK_4_PARTS", "minStackNumber": 2, "maxStackNumber": 2}]]},
  {"minLevel": 10, "maxLevel": 20, "hudColor": "#00FF00", "recipes": [[{"stackType": "STACK_6_PARTS", "minStackNumber": 2, "maxStackNumber": 2}]]},
  {"minLevel": 20, "openEnded": true, "hudColor": "#0000FF", "recipes": [[{"stackType": "STACK_8_PARTS", "minStackNumber": 2, "maxStackNumber": 2}]]}]})";

// A level with the index of the band it falls in and the shape only that band's recipe uses, so
// the tower itself shows which band was built.
struct BandCase {
  int level;
  int band;
  StackType shape;
};

class BandPickTest : public LevelSceneTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandPickTest, TheFirstBandContainingTheLevelIsUsed) {
  IngameManager& m = Start(kThreeBands, Testing(GetParam().level));
  EXPECT_EQ(m.currentBandIndex(), GetParam().band);
  ASSERT_FALSE(m.stacks.empty());
  EXPECT_EQ(m.stacks[0]->StackType(), GetParam().shape);
}

// 9 and 10, then 19 and 20, stand on either side of a border: level 10 belongs to the second band
// although the first states maxLevel 10. INT_MAX checks that the open-ended band has no upper end.
INSTANTIATE_TEST_SUITE_P(Levels, BandPickTest,
                         ::testing::Values(BandCase{1, 0, StackType::STACK_4_PARTS},
                                           BandCase{9, 0, StackType::STACK_4_PARTS},
                                           BandCase{10, 1, StackType::STACK_6_PARTS},
                                           BandCase{19, 1, StackType::STACK_6_PARTS},
                                           BandCase{20, 2, StackType::STACK_8_PARTS},
                                           BandCase{INT_MAX, 2, StackType::STACK_8_PARTS}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

// Level 6 lies in both bands, 5 to 7 and 1 upwards; the one listed first is taken.
TEST_F(LevelBuilderTest, OverlappingBandsAreResolvedByOrder) {
  IngameManager& m = Start(R"({"bands": [
    {"minLevel": 5, "maxLevel": 8, "recipes": [[{"stackType": "STACK_10_PARTS", "minStackNumber": 1, "maxStackNumber": 1}]]},
    {"minLevel": 1, "openEnded": true, "recipes": [[{"stackType": "STACK_6_PARTS", "minStackNumber": 1, "maxStackNumber": 1}]]}]})",
                           Testing(6));
  EXPECT_EQ(m.currentBandIndex(), 0);
}

TEST_F(LevelBuilderTest, BandColoursGoToTheSharedMaterialsAndTheHud) {
  IngameManager& m =
      Start(OneBandTable(R"({"stackType": "STACK_8_PARTS", "minStackNumber": 3, "maxStackNumber": 3,
                                             "stackColor": "#336699", "listIndexOfDeadlyPart": [1, 5]})",
                         R"(, "deadlyPartColor": "#202020", "backgroundTopColor": "#FF8000",
                                             "backgroundBottomColor": "#0080FF", "hudColor": "#10FF10")"),
            Testing(10));
  // True when all four channels differ by less than a thousandth, finer than one step of an 8-bit
  // colour (1/255, about 0.004).
  const auto near = [](const glm::vec4& a, const glm::vec4& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-3f)));
  };
  EXPECT_TRUE(near(m.deadlyStackPartMaterial->color(), {0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1}));
  EXPECT_TRUE(near(m.backgroundMaterial->GetColor("_TopColor"), {1, 0x80 / 255.0f, 0, 1}));
  EXPECT_TRUE(near(m.backgroundMaterial->GetColor("_BottomColor"), {0, 0x80 / 255.0f, 1, 1}));
  EXPECT_TRUE(near(m.hudColor, {0x10 / 255.0f, 1, 0x10 / 255.0f, 1}));

  // One material for the group, instanced; every deadly segment shares the one deadly material.
  const engine::MaterialPtr& group = m.stacks[0]->stackPartControls[0]->meshRenderer->sharedMaterial();
  EXPECT_TRUE(near(group->color(), {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
  EXPECT_TRUE(group->enableInstancing());
  for (const StackController* ring : m.stacks) {
    EXPECT_EQ(DeadlyIndices(*ring), (std::set<int>{1, 5}));
    // Compares the material pointers, not their colours: a copy with the same colour would fail,
    // and would also keep the segments from being drawn together.
    for (const StackPartController* part : ring->stackPartControls)
      EXPECT_EQ(part->meshRenderer->sharedMaterial(),
                part->IsDeadlyPart() ? m.deadlyStackPartMaterial : group);
  }
}

struct AlternateCase {
  int level;
  bool scattered;  // deadly segments at random places rather than the listed ones
};

class AlternateGroupTest : public LevelSceneTest, public ::testing::WithParamInterface<AlternateCase> {};

// Builds the same group of 30 rings with four seeds and gathers the deadly segments of the even
// rings. A single tower has too few of them to judge a random share.
TEST_P(AlternateGroupTest, OddRingsAreAlwaysSafeAndEvenRingsSometimesDeadly) {
  const std::string table = OneBandTable(
      R"({"stackType": "STACK_8_PARTS", "minStackNumber": 30, "maxStackNumber": 30,
          "isAlternateDeadlyPart": true, "listIndexOfDeadlyPart": [0, 1]})");
  int deadlyEven = 0;
  int evenRings = 0;
  // Holds each different set of deadly indices seen, so repeats of one placement count once.
  std::set<std::set<int>> patterns;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    engine::Random::Seed(seed);
    IngameManager& m = seed == 1 ? Start(table, Testing(GetParam().level)) : Restart();
    ASSERT_EQ(m.stacks.size(), 30u);
    for (std::size_t i = 0; i < m.stacks.size(); ++i) {
      const std::set<int> deadly = DeadlyIndices(*m.stacks[i]);
      // Rings count from 0 at the top, so the second, fourth and so on must be safe.
      if (i % 2 == 1) {
        EXPECT_TRUE(deadly.empty()) << "odd ring " << i << " with seed " << seed;
        continue;
      }
      ++evenRings;
      if (deadly.empty()) continue;
      ++deadlyEven;
      // The two listed indices also set the number of deadly segments when their places are drawn
      // at random.
      EXPECT_EQ(deadly.size(), 2u);
      if (!GetParam().scattered) {
        EXPECT_EQ(deadly, (std::set<int>{0, 1}));
      }
      patterns.insert(deadly);
    }
  }
  // 3 in 7 even rings are deadly: over 60 even rings, far from none and far from all.
  EXPECT_GT(deadlyEven, evenRings / 7);
  // With 60 even rings the share of 3 in 7 gives about 26; the test accepts 9 to 41, wide enough
  // not to hang on the exact draw.
  EXPECT_LT(deadlyEven, evenRings * 5 / 7);
  if (GetParam().scattered) {
    // Two segments out of 8 can be placed in 28 ways, so more than 3 different sets should turn up
    // among some 26 rings.
    EXPECT_GT(patterns.size(), 3u) << "the deadly segments did not move around";
  }
}

// The two levels on either side of the change: up to 49 the listed segments are used, from 50 on
// random ones.
INSTANTIATE_TEST_SUITE_P(Levels, AlternateGroupTest,
                         ::testing::Values(AlternateCase{49, false}, AlternateCase{50, true}),
                         [](const auto& c) { return "Level" + std::to_string(c.param.level); });

TEST_F(LevelBuilderTest, ALevelInNoBandHasNoTowerAndCompletesOnThePlatform) {
  // The table starts at level 1; a testing level of 0 or below is in no band (a saved one
  // is clamped to 1 when it is read).
  level_test::ErrorCatcher errors;
  // The error about the missing band is expected, so the catcher is in place before the level
  // starts.
  IngameManager& m = Start(kThreeBands, Testing(-5));
  EXPECT_EQ(m.currentLevelConfig(), nullptr);
  EXPECT_TRUE(m.stacks.empty());
  EXPECT_EQ(m.totalStack(), 0);
  EXPECT_EQ(m.hudColor, glm::vec4(0.0f));
  EXPECT_FALSE(m.centerPillarControl->canRotate());
  // With no rings there is no span to cover, so the pillar keeps its scale of 1 and is never set
  // turning.
  EXPECT_EQ(m.centerPillarControl->node()->localScale(), glm::vec3(1.0f));
  // Must stop the case here if it fails, because front() on an empty vector is undefined.
  ASSERT_FALSE(log.states.empty());
  EXPECT_EQ(log.states.front(), IngameState::Ingame_Playing);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("level -5 is in no band"), std::string::npos) << errors.errors[0];

  StackController sentinel;
  StackController* ring = &sentinel;  // the query must overwrite it
  // With no ring left to land on, the platform is the next surface, and the null written to ring
  // tells the caller that it is not a ring.
  EXPECT_FLOAT_EQ(m.GetTopYAxisOfClosestPlatform(ring), m.bottomPillarTrans->position().y);
  EXPECT_EQ(ring, nullptr);
  m.CompletedLevel();
  EXPECT_EQ(log.states.back(), IngameState::Ingame_CompletedLevel);
}

TEST_F(LevelBuilderTest, ProgressWithoutRingsIsFullNotADivisionByZero) {
  level_test::ErrorCatcher quiet;
  IngameManager& m = Start(kThreeBands, Testing(-5));
  // The case only means something with a total of 0, as that would be the divisor of the progress.
  ASSERT_EQ(m.totalStack(), 0);
  m.UpdateCurrentBrokenStack();
  // Nothing left to break counts as done, so the bar is full rather than NaN.
  EXPECT_EQ(ViewManager::Instance()->ingameViewControl->playingViewControl->levelProgress(), 1.0f);
}

// A stored level and the level that has to be played for it.
struct SavedLevelCase {
  int64_t stored;
  int plays;
};

class SavedLevelTest : public LevelSceneTest, public ::testing::WithParamInterface<SavedLevelCase> {};

// A saved level no band covers used to build no tower and complete at once, so a store
// holding INT_MIN left about two billion empty levels to play through.
TEST_P(SavedLevelTest, AnImpossibleSavedLevelPlaysTheNearestRealOne) {
  engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, static_cast<int>(GetParam().stored));
  // No testing level is passed, so the level comes from the store.
  IngameManager& m = Start(kThreeBands);
  EXPECT_EQ(m.CurrentLevel(), GetParam().plays);
  EXPECT_FALSE(m.stacks.empty());
}

// Zero and negative numbers, down to the lowest int, are raised to 1; 7 is a real level and stays
// as it is.
INSTANTIATE_TEST_SUITE_P(Stored, SavedLevelTest,
                         ::testing::Values(SavedLevelCase{0, 1}, SavedLevelCase{-5, 1},
                                           SavedLevelCase{INT32_MIN, 1}, SavedLevelCase{7, 7}));

TEST_F(LevelBuilderTest, TheMeasuredFourPartRingIsTheTowersFirst) {
  IngameManager& m =
      Start(OneBandTable(R"({"stackType": "STACK_4_PARTS", "minStackNumber": 3, "maxStackNumber": 3})"),
            Testing(10));
  const auto& made = PoolManager::Instance()->listStackControl();
  // Three rings made for a tower of three: the one made for measuring is used in the tower and not
  // left over as a fourth.
  EXPECT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0], m.stacks[0]);
}

TEST_F(LevelBuilderTest, TheMeasuredRingWaitsInThePoolWhenNoFourPartRingIsNeeded) {
  IngameManager& m = Start(OneBandTable(kThreeAndTwo), Testing(10));
  const auto& made = PoolManager::Instance()->listStackControl();
  // Five rings for the tower and the 4-part one made first for measuring, which no group here asks
  // for.
  ASSERT_EQ(made.size(), 6u);
  EXPECT_EQ(made[0]->StackType(), StackType::STACK_4_PARTS);
  EXPECT_FALSE(made[0]->node()->activeInHierarchy());
  // The spare ring must not get into the tower, where it would count towards the level.
  EXPECT_EQ(std::count(m.stacks.begin(), m.stacks.end(), made[0]), 0);
}

TEST_F(LevelBuilderTest, ARingShapeWithoutATemplateIsReportedAndLeftOut) {
  // A pool that lacks the 6-part template.
  world.RegisterScene("Ingame without 6", [](engine::World& w) {
    auto data = std::make_shared<game::GameData>();
    data->levels = level_test::ParseTable(OneBandTable(kThreeAndTwo));
    data->ingame.testingLevel = 10;
    game::BuildIngameScene(w, *data);
    // The template is taken out after the scene is built but before its first frame, so the level
    // is built from the shortened pool.
    auto& templates = w.Find("PoolManager")->GetComponent<PoolManager>()->stackTemplates;
    std::erase_if(templates,
                  [](const StackController* t) { return t->StackType() == StackType::STACK_6_PARTS; });
  });
  level_test::ErrorCatcher errors;
  world.LoadSceneNow("Ingame without 6");
  world.Frame(level_test::kFrame);
  // Fetched only after the load and one frame, when the new scene's manager is there and has built
  // its level.
  IngameManager& m = *IngameManager::Instance();
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("STACK_6_PARTS"), std::string::npos) << errors.errors[0];
  ASSERT_EQ(m.stacks.size(), 3u);
  // The total counts the rings that were made, not the 5 asked for; otherwise the progress could
  // never reach its end.
  EXPECT_EQ(m.totalStack(), 3);
  for (const StackController* ring : m.stacks) EXPECT_EQ(ring->StackType(), StackType::STACK_8_PARTS);
  EXPECT_EQ(m.IngameState(), IngameState::Ingame_Playing);
}

TEST_F(LevelBuilderTest, TutorialFollowsPlayOnceARunAtLevelsUpToNine) {
  Start(OneBandTable(kThreeAndTwo), Testing(9));
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_Playing, IngameState::Ingame_Tutorial}));
  EXPECT_TRUE(ViewManager::Instance()->isTutorialShown);
  // Empties the record so that the next check sees only the states of the restart.
  log.states.clear();
  Restart();
  // The level is still 9, so it is the earlier showing, not the level, that keeps the tutorial
  // away.
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_Playing}));
}

TEST_F(LevelBuilderTest, NoTutorialFromLevelTen) {
  Start(OneBandTable(kThreeAndTwo), Testing(10));
  EXPECT_EQ(log.states, (std::vector{IngameState::Ingame_Playing}));
  EXPECT_FALSE(ViewManager::Instance()->isTutorialShown);
}

// Expects one JSON object on each line, in the order written. A line that is not valid JSON
// throws, and a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST_F(LevelBuilderTest, TraceRecordsTheTowerStatesSmashesAndCompletion) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("level_trace_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jsonl");
  ASSERT_TRUE(engine::Trace::Open(file));
  IngameManager& m =
      Start(OneBandTable(R"({"stackType": "STACK_8_PARTS", "minStackNumber": 2, "maxStackNumber": 2,
                                             "firstStackAngle": 30, "rotationChangeAmount": 4,
                                             "listIndexOfDeadlyPart": [3]})"),
            Testing(12));
  // Smashes the top ring and then completes the level directly, which gives one event of each kind
  // without playing a ball down the tower.
  m.stacks[0]->ShatterAllParts();
  m.CompletedLevel();
  // Closed before reading, so that every line has reached the file.
  engine::Trace::Close();
  const std::vector<nlohmann::json> lines = ReadTrace(file);
  // Removed ahead of the checks, so a failed ASSERT further down does not leave it in the
  // temporary folder.
  std::filesystem::remove(file);

  std::vector<std::string> events;
  for (const auto& l : lines) {
    EXPECT_TRUE(l.contains("frame") && l.contains("t")) << l.dump();
    events.push_back(l["ev"]);
  }
  // Gives the first line with that event. If there is none, it records a failure and returns a
  // null value instead of reading past the end of lines.
  const auto at = [&](const std::string& ev) {
    const auto it = std::find(events.begin(), events.end(), ev);
    EXPECT_NE(it, events.end()) << ev;
    return it == events.end() ? nlohmann::json() : lines[static_cast<std::size_t>(it - events.begin())];
  };
  const nlohmann::json tower = at("tower");
  EXPECT_EQ(tower["level"], 12);
  EXPECT_EQ(tower["band"], 0);
  ASSERT_EQ(tower["rings"].size(), 2u);
  EXPECT_NEAR(tower["rings"][1]["y"].get<double>(), -3.0, kTolerance);
  // The second ring has index 1, so its angle is 30 + 4 * 1.
  EXPECT_NEAR(tower["rings"][1]["angle"].get<double>(), 34.0, kTolerance);
  EXPECT_EQ(tower["rings"][1]["type"], "STACK_8_PARTS");
  EXPECT_EQ(tower["rings"][1]["deadly"], nlohmann::json::array({3}));
  EXPECT_EQ(at("state")["state"], "Ingame_Playing");
  EXPECT_EQ(at("smash")["ring"], 0);
  // The smash is traced with the height of the ring that broke, here the top one at -1.
  EXPECT_NEAR(at("smash")["y"].get<double>(), -1.0, kTolerance);
  EXPECT_EQ(at("completed")["level"], 12);
  // The order of a level's life.
  const auto pos = [&](const std::string& ev) {
    return std::find(events.begin(), events.end(), ev) - events.begin();
  };
  // The tower has to be complete in the trace before play is announced. An event that is missing
  // would get the position after the last line.
  EXPECT_LT(pos("tower"), pos("state"));
  EXPECT_LT(pos("smash"), pos("completed"));
}

}  // namespace
