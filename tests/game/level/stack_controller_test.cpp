// One ring: deadly segments, the nearest segment, its heights, the pulse, the smash.
#include "game/level/stack_controller.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/center_pillar_controller.h"
#include "game/level/pool_manager.h"
#include "game/level/stack_part_controller.h"
#include "level_scene.h"

namespace {

using Kelvaro::StackType;
using level_test::LevelSceneTest;
using level_test::OneBandTable;

const char* kTwoRings = R"({"stackType": "STACK_8_PARTS", "minStackNumber": 2, "maxStackNumber": 2})";

std::set<int> DeadlyIndices(const StackController& ring) {
  std::set<int> out;
  for (std::size_t i = 0; i < ring.stackPartControls.size(); ++i)
    if (ring.stackPartControls[i]->IsDeadlyPart()) out.insert(static_cast<int>(i));
  return out;
}

class RingTest : public LevelSceneTest {
 protected:
  // The timed ring behaviours need game time to run: from level 10 on no tutorial stops it.
  RingTest() { engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, 10); }
  // A started level at `level`, and a fresh 8-segment ring from its pool, placed and active.
  StackController& FreshRing(int level) {
    game::IngameTuning t;
    t.testingLevel = level;
    Start(OneBandTable(kTwoRings), t);
    StackController* ring = PoolManager::Instance()->GetStackController(StackType::STACK_8_PARTS);
    ring->node()->SetActive(true);
    return *ring;
  }
  engine::MaterialPtr normal = engine::Material::Create("Custom/self-illumni-spec");
  engine::MaterialPtr deadly = engine::Material::Create("Custom/self-illumni-spec");
};

struct DeadlyCase {
  const char* name;
  std::vector<int> list;
  bool useList;
  bool alternate;
  int level;
  std::set<int> expected;  // when the positions are fixed
  std::size_t count;       // deadly segments expected
};

const DeadlyCase kDeadlyCases[] = {
    {"NoList", {}, false, false, 10, {}, 0},
    {"ListedBelowFifty", {0, 2}, true, false, 10, {0, 2}, 2},
    {"ListedAlternateBelowFifty", {0, 2}, true, true, 49, {0, 2}, 2},
    {"ListedFromFiftyNotAlternate", {0, 2}, true, false, 50, {0, 2}, 2},
    {"IndexBeyondTheRing", {9}, true, false, 10, {}, 0},
    {"IndexBeyondTheRingAlternate", {9}, true, true, 60, {}, 0},
};

class InitValuesTest : public RingTest, public ::testing::WithParamInterface<DeadlyCase> {};

TEST_P(InitValuesTest, SetsEverySegmentFromTheList) {
  const DeadlyCase& c = GetParam();
  StackController& ring = FreshRing(c.level);
  ring.InitValues(33.0f, c.useList ? &c.list : nullptr, normal, deadly, c.alternate);
  EXPECT_EQ(DeadlyIndices(ring), c.expected);
  for (const StackPartController* part : ring.stackPartControls)
    EXPECT_EQ(part->meshRenderer->sharedMaterial(), part->IsDeadlyPart() ? deadly : normal);
  EXPECT_NEAR(ring.node()->eulerAngles().y, 33.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, InitValuesTest, ::testing::ValuesIn(kDeadlyCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RingTest, FromLevelFiftyAnAlternateRingScattersAsManyDeadlySegmentsAsListed) {
  StackController& ring = FreshRing(50);
  const std::vector<int> list{0, 2};
  std::set<std::set<int>> seen;
  for (int i = 0; i < 20; ++i) {
    ring.InitValues(0.0f, &list, normal, deadly, true);
    EXPECT_EQ(DeadlyIndices(ring).size(), 2u);
    seen.insert(DeadlyIndices(ring));
  }
  EXPECT_GT(seen.size(), 5u) << "the positions hardly moved";
}

TEST_F(RingTest, AReusedRingCarriesNothingOver) {
  StackController& ring = FreshRing(10);
  const std::vector<int> all{0, 1, 2, 3, 4, 5, 6};
  ring.InitValues(0.0f, &all, normal, deadly, false);
  ring.InitValues(0.0f, nullptr, normal, deadly, false);
  EXPECT_TRUE(DeadlyIndices(ring).empty());
}

TEST_F(RingTest, HeightsComeFromTheReferenceSegment) {
  StackController& ring = FreshRing(10);
  ring.node()->SetPosition({0.0f, -1.0f, 4.0f});
  EXPECT_NEAR(ring.GetYSize(), 0.5f, 1e-5f);
  EXPECT_NEAR(ring.GetTopYAxis(), -0.75f, 1e-5f);
}

TEST_F(RingTest, TheNearestSegmentIsTheOneFacingTheBall) {
  StackController& ring = FreshRing(10);
  ring.node()->SetPosition({0.0f, 0.0f, 0.0f});
  ring.node()->SetEulerAngles({0.0f, 0.0f, 0.0f});
  // Segment 2 of 8 spans 90 to 135 degrees from +z towards +x.
  const float a = glm::radians(112.5f);
  StackPartController* nearest =
      ring.GetClosestStackPartController({1.1f * std::sin(a), 0.3f, 1.1f * std::cos(a)});
  EXPECT_EQ(nearest, ring.stackPartControls[2]);
  EXPECT_EQ(ring.GetClosestStackPartController({0.0f, 2000.0f, 0.0f}), nullptr);
}

// Two box segments mirrored about the ring's centre: a ball on the mirror plane is exactly as
// far from each.
TEST_F(RingTest, ATieGoesToTheLowerIndex) {
  engine::Node* root = world.CreateNode("TwinRing");
  auto* ring = root->AddComponent<StackController>();
  for (float x : {1.0f, -1.0f}) {
    engine::Node* seg = root->AddChild("Part");
    seg->SetLocalPosition({x, 0.0f, 0.0f});
    auto* r = seg->AddComponent<engine::MeshRenderer>(engine::primitives::Box(), normal);
    auto* part = seg->AddComponent<StackPartController>();
    part->meshRenderer = r;
    ring->stackPartControls.push_back(part);
  }
  EXPECT_EQ(ring->GetClosestStackPartController({0.0f, 0.0f, 3.0f}), ring->stackPartControls[0]);
  std::swap(ring->stackPartControls[0], ring->stackPartControls[1]);
  EXPECT_EQ(ring->GetClosestStackPartController({0.0f, 0.0f, 3.0f}), ring->stackPartControls[0]);
}

TEST_F(RingTest, SmashingRemovesTheRingFromTheTowerAndDisposesOfItASecondLater) {
  IngameManager& m = Start(OneBandTable(kTwoRings), PastTheTutorial());
  StackController* top = m.stacks[0];
  engine::Node* node = top->node();
  const glm::vec3 rest = node->localScale();
  top->ShatterAllParts();
  EXPECT_EQ(m.stacks.size(), 1u);
  EXPECT_NE(m.stacks[0], top);
  EXPECT_EQ(m.currentBrokenStack(), 1);
  EXPECT_NEAR(node->localScale().x, rest.x * 0.8f, 1e-6f);
  for (const StackPartController* part : top->stackPartControls) {
    ASSERT_NE(part->rigid(), nullptr);
    EXPECT_EQ(part->rigid()->velocity(), glm::vec3(0.0f, -5.0f, 0.0f));
    EXPECT_TRUE(part->rigid()->isDebris());
  }
  const std::size_t made = PoolManager::Instance()->listStackControl().size();
  engine::Node* pillar = m.centerPillarControl->node();
  const std::size_t children = pillar->childCount();
  RunSeconds(0.9f);
  EXPECT_EQ(pillar->childCount(), children);
  RunSeconds(0.2f);
  EXPECT_EQ(pillar->childCount(), children - 1);
  // Gone with its segments, and the pool will never hand it out again.
  const auto& pool = PoolManager::Instance()->listStackControl();
  EXPECT_EQ(pool.size(), made - 1);
  EXPECT_EQ(std::count(pool.begin(), pool.end(), top), 0);
}

TEST_F(RingTest, ThePulseGrowsTheRingAndSetsItBack) {
  IngameManager& m = Start(OneBandTable(kTwoRings), PastTheTutorial());
  StackController* ring = m.stacks[1];
  const glm::vec3 rest = ring->node()->localScale();
  ring->Scale();
  RunSeconds(0.05f);
  EXPECT_EQ(ring->node()->localScale(), rest);
  RunSeconds(0.05f);
  EXPECT_NEAR(ring->node()->localScale().z, rest.z * 1.2f, 1e-5f);
  RunSeconds(0.1f);
  EXPECT_EQ(ring->node()->localScale(), rest);
}

// A second pulse asked for while the first still holds the ring grown grows it no further and
// sets it back to where it rested, not to the first pulse's grown size.
TEST_F(RingTest, OverlappingPulsesSetTheRingBackToItsRestingSize) {
  IngameManager& m = Start(OneBandTable(kTwoRings), PastTheTutorial());
  StackController* ring = m.stacks[1];
  const glm::vec3 rest = ring->node()->localScale();
  ring->Scale();
  RunSeconds(0.04f);  // the second starts before the first grows, and grows while it holds
  ring->Scale();
  float largest = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {  // half a second: both pulses end
    Frames(1);
    largest = std::max(largest, ring->node()->localScale().z);
  }
  EXPECT_NEAR(largest, rest.z * 1.2f, 1e-5f) << "one pulse's growth, not two";
  EXPECT_EQ(ring->node()->localScale(), rest);
}

TEST_F(RingTest, ASmashDuringThePulseEndsSmallerNotSetBack) {
  IngameManager& m = Start(OneBandTable(kTwoRings));
  StackController* ring = m.stacks[0];
  const glm::vec3 recorded = ring->recordedScale();
  ring->Scale();
  RunSeconds(0.1f);  // grown
  ring->ShatterAllParts();
  RunSeconds(0.2f);  // past the end of the interrupted pulse
  EXPECT_NEAR(ring->node()->localScale().x, recorded.x * 0.8f, 1e-5f);
  EXPECT_NEAR(ring->node()->localScale().y, recorded.y * 0.8f, 1e-5f);
}

TEST_F(RingTest, TheRecordedScaleIsTheOneUnderThePillar) {
  IngameManager& m = Start(OneBandTable(kTwoRings));
  // Made a child of the stretched pillar keeping its world size: the local y scale shrinks.
  const float pillar = m.centerPillarControl->node()->localScale().y;
  EXPECT_NEAR(m.stacks[0]->recordedScale().y, 1.0f / pillar, 1e-5f);
  EXPECT_NEAR(m.stacks[0]->node()->lossyScale().y, 1.0f, 1e-4f);
}

}  // namespace
