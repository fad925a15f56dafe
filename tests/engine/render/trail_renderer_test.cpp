/*
 * Feeds TrailRenderer positions with hand-picked timestamps and reads its points back oldest
 * first, checking spacing, capacity, expiry and clearing without a real clock.
 */
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

namespace {

using engine::TrailRenderer;

TEST(TrailRendererTest, LaysPointsOnlyAfterMinVertexDistance) {
  TrailRenderer t(8);
  t.minVertexDistance = 0.5f;
  t.time = 10.0f;
  t.Sample({0, 0, 0}, 0.0);
  t.Sample({0, 0.2f, 0}, 0.1);  // too close
  // Spacing counts from the last point laid: 0.6 from the origin passes, though it is only 0.4
  // from the rejected sample.
  t.Sample({0, 0.6f, 0}, 0.2);
  EXPECT_EQ(t.pointCount(), 2);
  EXPECT_FLOAT_EQ(t.point(1).position.y, 0.6f);
}

TEST(TrailRendererTest, FullBufferDropsTheOldestAndKeepsOrder) {
  TrailRenderer t(4);
  t.minVertexDistance = 0.0f;
  // Outlasts the 0.6 s sampled, so only capacity removes points: 0 to 2 go, 3 to 6 stay.
  t.time = 100.0f;
  for (int i = 0; i < 7; ++i) t.Sample({static_cast<float>(i), 0, 0}, i * 0.1);
  ASSERT_EQ(t.pointCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(t.point(i).position.x, static_cast<float>(i + 3)) << i;
}

TEST(TrailRendererTest, PointsExpireAfterTime) {
  TrailRenderer t(16);
  t.minVertexDistance = 0.0f;
  t.time = 0.5f;
  for (int i = 0; i < 5; ++i) t.Sample({static_cast<float>(i), 0, 0}, i * 0.2);  // laid at 0 .. 0.8
  // At 0.8 the point laid at 0.2 is 0.6 s old: it and the one at 0 are gone.
  ASSERT_EQ(t.pointCount(), 3);
  EXPECT_FLOAT_EQ(t.point(0).position.x, 2.0f);
  t.emitting = false;
  // Expiry runs even with emission off: the newest point is 1.2 s old, and this position adds
  // none.
  t.Sample({9, 0, 0}, 2.0);
  EXPECT_EQ(t.pointCount(), 0);
}

TEST(TrailRendererTest, ClearForgetsEverythingAndTheBufferIsReused) {
  TrailRenderer t(4);
  t.minVertexDistance = 0.0f;
  // Overfills the four slots before Clear; equal timestamps keep expiry out of it.
  for (int i = 0; i < 6; ++i) t.Sample({static_cast<float>(i), 0, 0}, 0.0);
  t.Clear();
  EXPECT_EQ(t.pointCount(), 0);
  t.Sample({42, 0, 0}, 0.0);
  ASSERT_EQ(t.pointCount(), 1);
  EXPECT_FLOAT_EQ(t.point(0).position.x, 42.0f);
  EXPECT_EQ(t.capacity(), 4);
}

}  // namespace
