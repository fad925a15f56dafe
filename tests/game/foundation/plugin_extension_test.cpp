/*
 * Checks the PluginExtension helpers: setting and moving single coordinates of a node, turning a
 * node toward a target in the plane, replacing a colour's alpha, repeating an action, and drawing
 * random spreads and shuffles. Tests whose bounds depend on the draws first seed engine::Random,
 * which is shared, so they do not depend on what ran before them. They then check ranges and
 * counts over many draws, not single values.
 */
#include "game/foundation/plugin_extension.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"

namespace {

// An absolute tolerance; the largest coordinate compared here is 44, where neighbouring floats are
// only about 4e-6 apart.
constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

// A child under a moved, scaled parent, so world and local coordinates differ.
class PluginExtensionNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = world.CreateNode("Parent");
    parent->SetLocalPosition({10.0f, 20.0f, 30.0f});
    parent->SetLocalScale(glm::vec3(2.0f));
    child = world.CreateNode("Child", parent);
    child->SetLocalPosition({1.0f, 2.0f, 3.0f});
  }
  engine::World world;
  engine::Node* parent = nullptr;
  engine::Node* child = nullptr;
};

TEST_F(PluginExtensionNodeTest, SetWorldCoordinateReplacesOnlyThatOne) {
  // The child starts at (10, 20, 30) + 2 * (1, 2, 3) = (12, 24, 36) in the world. Setting world x
  // to 5 therefore means a local x of (5 - 10) / 2 = -2.5, and a helper that wrote 5 as the local
  // value would land on 20.
  const glm::vec3 start = child->position();
  PluginExtension::SetX(*child, 5.0f);
  ExpectNear(child->position(), {5.0f, start.y, start.z});
  PluginExtension::SetY(*child, -1.0f);
  ExpectNear(child->position(), {5.0f, -1.0f, start.z});
  PluginExtension::SetZ(*child, 7.0f);
  ExpectNear(child->position(), {5.0f, -1.0f, 7.0f});
  PluginExtension::SetPosition2D(*child, {8.0f, 9.0f});
  ExpectNear(child->position(), {8.0f, 9.0f, 7.0f});
}

TEST_F(PluginExtensionNodeTest, LocalCoordinatesAreSetAndMoved) {
  PluginExtension::SetLocalX(*child, 4.0f);
  PluginExtension::SetLocalY(*child, 5.0f);
  PluginExtension::SetLocalZ(*child, 6.0f);
  ExpectNear(child->localPosition(), {4.0f, 5.0f, 6.0f});
  // Moves add to the current value: 4 + 1, 5 - 2 and 6 + 0.5, then all three at once with 5 - 5, 3
  // + 1 and 6.5 + 0.5.
  PluginExtension::MoveLocalX(*child, 1.0f);
  PluginExtension::MoveLocalY(*child, -2.0f);
  PluginExtension::MoveLocalZ(*child, 0.5f);
  ExpectNear(child->localPosition(), {5.0f, 3.0f, 6.5f});
  PluginExtension::MoveLocalXYZ(*child, -5.0f, 1.0f, 0.5f);
  ExpectNear(child->localPosition(), {0.0f, 4.0f, 7.0f});
  // Through the parent's scale of 2 and offset.
  ExpectNear(child->position(), {10.0f, 28.0f, 44.0f});
}

TEST_F(PluginExtensionNodeTest, LocalScaleComponentsAreReplaced) {
  // Three different values, so a helper that writes or copies the wrong component is noticed.
  child->SetLocalScale({1.0f, 2.0f, 3.0f});
  PluginExtension::SetLocalScaleX(*child, 4.0f);
  ExpectNear(child->localScale(), {4.0f, 2.0f, 3.0f});
  PluginExtension::SetLocalScaleY(*child, 5.0f);
  ExpectNear(child->localScale(), {4.0f, 5.0f, 3.0f});
  PluginExtension::SetLocalScaleZ(*child, 6.0f);
  ExpectNear(child->localScale(), {4.0f, 5.0f, 6.0f});
}

TEST(PluginExtensionLookAtTest, TurnsTheUpAxisTowardTheTargetAboutZOnly) {
  engine::World world;
  engine::Node* node = world.CreateNode("Arrow");
  node->SetPosition({1.0f, 1.0f, 5.0f});
  engine::Node* target = world.CreateNode("Target");
  // Seen from (1, 1) the target is offset by (3, 4), a length of 5, which gives the up direction
  // (0.6, 0.8). The difference in z must not tilt the node, so forward stays on the z axis.
  target->SetPosition({4.0f, 5.0f, -2.0f});

  PluginExtension::LookAt2D(*node, *target, 0.0f);
  ExpectNear(node->up(), {0.6f, 0.8f, 0.0f});
  ExpectNear(node->forward(), {0.0f, 0.0f, 1.0f});

  // The extra angle turns further, counter-clockwise: a quarter turn from (0.6, 0.8).
  PluginExtension::LookAt2D(*node, glm::vec3(4.0f, 5.0f, 0.0f), 90.0f);
  // A quarter turn counter-clockwise takes (x, y) to (-y, x), here (-0.8, 0.6).
  ExpectNear(node->up(), {-0.8f, 0.6f, 0.0f});
  ExpectNear(node->forward(), {0.0f, 0.0f, 1.0f});
}

TEST(PluginExtensionTest, SetColorAlphaKeepsTheColourAndReplacesAlpha) {
  engine::World world;
  auto* image = world.CreateNode("Image")->AddComponent<engine::UiImage>();
  image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  PluginExtension::SetColorAlpha(*image, 0.25f);
  // Compared exactly, since the colour channels are to be carried over and not recomputed.
  EXPECT_EQ(image->color(), glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));
  PluginExtension::SetColorAlpha(*image, 1.0f);
  EXPECT_EQ(image->color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST(PluginExtensionTest, TimesCallsTheActionCountTimes) {
  struct Case {
    int count;
    int calls;
  };
  // A negative count behaves like 0 and makes no calls.
  for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 0}, Case{-2, 0}}) {
    int calls = 0;
    PluginExtension::Times(c.count, [&] { ++calls; });
    EXPECT_EQ(calls, c.calls) << "count " << c.count;
  }
}

TEST(PluginExtensionTest, DeltaStaysWithinItsSpreadAndReachesBothSides) {
  engine::Random::Seed(7);
  // Both start outside the possible range of 48 to 52, so the first draw replaces them. The checks
  // after the loop then need at least one draw in the outer quarter on each side.
  float lo = 100.0f, hi = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    const float v = PluginExtension::Delta(50.0f, 2.0f);
    ASSERT_GE(v, 48.0f);
    ASSERT_LE(v, 52.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 49.0f);
  EXPECT_GT(hi, 51.0f);
}

TEST(PluginExtensionTest, DeltaPercentSpreadsByAShareOfTheNumber) {
  engine::Random::Seed(8);
  float lo = 1000.0f, hi = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    // The second argument is a fraction of the number: 0.1 of 200 is 20, hence 180 to 220.
    const float v = PluginExtension::DeltaPercent(200.0f, 0.1f);
    ASSERT_GE(v, 180.0f);
    ASSERT_LE(v, 220.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 190.0f);
  EXPECT_GT(hi, 210.0f);
}

TEST(PluginExtensionShuffleTest, ListsShorterThanTwoAreUntouched) {
  // An empty list is the delicate case, because an unsigned size minus one would wrap around to a
  // huge count.
  std::vector<int> empty;
  PluginExtension::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<std::string> one{"only"};
  PluginExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST(PluginExtensionShuffleTest, TwoElementsSwapAboutHalfTheTime) {
  engine::Random::Seed(12345);
  int swaps = 0;
  for (int i = 0; i < 1000; ++i) {
    std::array<int, 2> pair{1, 2};
    PluginExtension::Shuffle(pair);
    if (pair[0] == 2) ++swaps;
  }
  // Fair swapping averages 500 with a standard deviation of about 16, so the bounds are wide, yet
  // always swapping (1000) or never swapping (0) fails.
  EXPECT_GE(swaps, 300);
  EXPECT_LE(swaps, 700);
}

// A shuffle that drew from the whole list at every step would favour some orders.
TEST(PluginExtensionShuffleTest, EveryOrderOfThreeIsAboutEquallyLikely) {
  engine::Random::Seed(99);
  std::map<std::string, int> seen;
  for (int i = 0; i < 6000; ++i) {
    std::string s = "abc";
    PluginExtension::Shuffle(s);
    ++seen[s];
  }
  // Three letters have 3! = 6 orders, and each must turn up. An even split of 6000 shuffles gives
  // 1000 apiece, with a standard deviation of about 29.
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 800) << order;
    EXPECT_LT(count, 1200) << order;
  }
}

TEST(PluginExtensionShuffleTest, KeepsTheElementsAndFollowsTheSeed) {
  std::vector<int> original(50);
  std::iota(original.begin(), original.end(), 0);

  engine::Random::Seed(2024);
  std::vector<int> first = original;
  PluginExtension::Shuffle(first);
  // Seeding again restarts the sequence, so the same draws must lead to the same order.
  engine::Random::Seed(2024);
  std::vector<int> second = original;
  PluginExtension::Shuffle(second);

  EXPECT_EQ(first, second);
  EXPECT_NE(first, original);
  // The original is ascending, so sorting the result must give it back; a lost or doubled element
  // would show.
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, original);
}

}  // namespace
