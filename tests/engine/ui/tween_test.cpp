/*
 * Runs scale tweens on one node by stepping a whole world at 1/60 s a frame, then reads back the
 * node's scale and what the completion callback did. Time passes through Step, so durations are
 * weighed against frame counts. The counts that wait for an end run past it, leaving room for
 * rounding.
 */
#include "engine/ui/tween.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

using engine::Time;
using engine::Tween;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
  }
  // Must stay declared before page, whose initialiser calls into it.
  engine::World world;
  engine::Node* page = world.CreateNode("Page");
};

TEST_F(TweenTest, ScaleToReachesItsTargetAndCompletesOnce) {
  int done = 0;
  Tween::ScaleTo(page, glm::vec3(1.2f), 0.3f, [&] { ++done; });
  // Nine frames are 0.15 s, half of the 0.3 s; twelve more make 0.35 s, just past the end.
  Step(9);
  EXPECT_GT(page->localScale().x, 1.0f);
  EXPECT_LT(page->localScale().x, 1.2f);
  EXPECT_EQ(done, 0);
  Step(12);
  EXPECT_FLOAT_EQ(page->localScale().x, 1.2f);
  EXPECT_FLOAT_EQ(page->localScale().z, 1.2f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween::IsTweening(page));
  Step(5);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, EaseOutSineIsAheadOfLinearHalfway) {
  Tween::ScaleTo(page, glm::vec3(2.0f), 1.0f);
  Step(30);
  // Halfway the sine curve gives sin(45°), about 0.707, so the scale is near 1.707 where a linear
  // tween would be at 1.5.
  EXPECT_NEAR(page->localScale().x, 1.0f + std::sin(0.25f * 3.14159265f), 0.02f);
}

TEST_F(TweenTest, StandsStillOnPausedGameTime) {
  Tween::ScaleTo(page, glm::vec3(2.0f), 0.2f);
  Time::SetTimeScale(0.0f);
  Step(30);
  EXPECT_FLOAT_EQ(page->localScale().x, 1.0f);
  Time::SetTimeScale(1.0f);
  Step(15);
  EXPECT_FLOAT_EQ(page->localScale().x, 2.0f);
}

TEST_F(TweenTest, CancelStopsWhereItIsWithoutCompleting) {
  bool done = false;
  const engine::TweenId id = Tween::ScaleTo(page, glm::vec3(2.0f), 0.5f, [&] { done = true; });
  Step(10);
  Tween::Cancel(page, id);
  const float at = page->localScale().x;
  // A full second, twice the tween's length, would expose a tween that was still running.
  Step(60);
  EXPECT_FLOAT_EQ(page->localScale().x, at);
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, NewScaleTweenReplacesTheRunningOne) {
  bool firstDone = false;
  Tween::ScaleTo(page, glm::vec3(1.2f), 0.3f, [&] { firstDone = true; });
  Step(5);
  Tween::ScaleTo(page, glm::vec3(1.0f), 0.3f);
  Step(30);
  EXPECT_FLOAT_EQ(page->localScale().x, 1.0f);
  EXPECT_FALSE(firstDone);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  Tween::ScaleTo(page, glm::vec3(2.0f), 0.1f, [this] { Tween::ScaleTo(page, glm::vec3(0.5f), 0.1f); });
  Step(30);
  EXPECT_FLOAT_EQ(page->localScale().x, 0.5f);
}

TEST_F(TweenTest, DiesWithItsNode) {
  bool done = false;
  Tween::ScaleTo(page, glm::vec3(2.0f), 0.2f, [&] { done = true; });
  world.DestroyImmediate(page);
  // The node is gone, so page must not be read again; the flag alone tells whether the callback
  // ran.
  Step(30);
  EXPECT_FALSE(done);
}

}  // namespace
