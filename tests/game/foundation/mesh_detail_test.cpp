// How finely round shapes are cut: never a visible facet, and no more facets than that needs.
#include "game/foundation/mesh_detail.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Kelvaro::MeshDetail {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Sag(double radiusPixels, double step) { return radiusPixels * (1.0 - std::cos(0.5 * step)); }

TEST(MeshDetail, StepsKeepTheSagUnderHalfAPixelAndOneFewerWouldNot) {
  for (const double radius : {2.0, 13.0, 44.0, 100.0, 233.0, 1000.0}) {
    for (const double sweep : {0.5 * kPi, kPi, 2.0 * kPi}) {
      const int steps = StepsFor(sweep, radius);
      EXPECT_LE(Sag(radius, sweep / steps), kMaxSagPixels + 1e-9) << radius << " px, " << sweep;
      if (steps > 1) {
        EXPECT_GT(Sag(radius, sweep / (steps - 1)), kMaxSagPixels) << radius << " px, " << sweep;
      }
    }
  }
}

TEST(MeshDetail, TinyOrBrokenRadiiStillGiveAUsableCount) {
  EXPECT_EQ(StepsFor(kPi, 0.1), 1);
  EXPECT_EQ(StepsFor(kPi, std::nan("")), 1);
  EXPECT_EQ(StepsFor(2.0 * kPi, 0.1, 3), 3);
  EXPECT_EQ(SphereFor(0.0).segments, 4);
}

TEST(MeshDetail, SpheresHaveAnEquatorAndVerticesOnBothAxesWithinTheSag) {
  for (const double radius : {10.0, 44.0, 54.0, 176.0}) {
    const SphereDetail d = SphereFor(radius);
    EXPECT_EQ(d.segments % 4, 0) << radius;
    EXPECT_EQ(d.rings * 2, d.segments) << radius;
    EXPECT_LE(Sag(radius, 2.0 * kPi / d.segments), kMaxSagPixels + 1e-9) << radius;
  }
  EXPECT_LT(SphereFor(44.0).segments, SphereFor(176.0).segments);
}

// The share of the phone screen a drawable shows the game at: the larger of its two ratios, in
// eighths rounded up, never above the phone's own detail.
TEST(MeshDetail, ScreenShareIsTheLargerRatioToThePhoneInEighths) {
  struct Case {
    int width, height;
    double share;
  };
  const Case cases[] = {
      {1080, 1920, 1.0}, {540, 960, 0.5}, {2160, 3840, 1.0}, {1920, 1080, 1.0}, {600, 1050, 0.625},
      {541, 960, 0.625}, {540, 400, 0.5}, {100, 100, 0.125}, {0, 0, 0.0},       {-5, 960, 0.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ScreenShareOf(c.width, c.height), c.share) << c.width << "x" << c.height;
}

TEST(MeshDetail, OnScreenScalesThePhonesPixelsByTheShareItIsCutFor) {
  EXPECT_DOUBLE_EQ(OnScreen(200.0), 200.0);  // the phone's, until a window says otherwise
  SetScreenShare(0.5);
  EXPECT_DOUBLE_EQ(OnScreen(200.0), 100.0);
  EXPECT_LT(StepsFor(2.0 * kPi, OnScreen(200.0)), StepsFor(2.0 * kPi, 200.0));
  SetScreenShare(3.0);
  EXPECT_DOUBLE_EQ(ScreenShare(), 1.0);
  SetScreenShare(1.0);
}

}  // namespace
}  // namespace Kelvaro::MeshDetail
