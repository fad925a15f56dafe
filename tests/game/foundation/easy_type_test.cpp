/*
 * Holds the easing curves of EasyType to known values by calling them through plain function
 * pointers. One table ties each LerpType value to its curve and a printable name, and the tests of
 * numbering, end points and dispatch walk that table. Interior points sit in separate Point lists,
 * compared exactly for the polynomial curves and within a tolerance for the elastic ones.
 */
#include "game/foundation/easy_type.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Curve {
  const char* name;
  LerpType type;
  float (*fn)(float);
};

// Order matters: the numbering test takes an entry's index as the integer its LerpType must have,
// so a curve inserted out of place fails there. The sixteen entries cover 0 to 15, which makes 16
// the first value past the end.
const Curve kCurves[] = {
    {"Linear", LerpType::Linear, &EasyType::Linear},
    {"EaseInQuad", LerpType::EaseInQuad, &EasyType::EaseInQuad},
    {"EaseOutQuad", LerpType::EaseOutQuad, &EasyType::EaseOutQuad},
    {"EaseInOutQuad", LerpType::EaseInOutQuad, &EasyType::EaseInOutQuad},
    {"EaseInCubic", LerpType::EaseInCubic, &EasyType::EaseInCubic},
    {"EaseOutCubic", LerpType::EaseOutCubic, &EasyType::EaseOutCubic},
    {"EaseInOutCubic", LerpType::EaseInOutCubic, &EasyType::EaseInOutCubic},
    {"EaseInQuart", LerpType::EaseInQuart, &EasyType::EaseInQuart},
    {"EaseOutQuart", LerpType::EaseOutQuart, &EasyType::EaseOutQuart},
    {"EaseInOutQuart", LerpType::EaseInOutQuart, &EasyType::EaseInOutQuart},
    {"EaseInQuint", LerpType::EaseInQuint, &EasyType::EaseInQuint},
    {"EaseOutQuint", LerpType::EaseOutQuint, &EasyType::EaseOutQuint},
    {"EaseInOutQuint", LerpType::EaseInOutQuint, &EasyType::EaseInOutQuint},
    {"EaseInElastic", LerpType::EaseInElastic, &EasyType::EaseInElastic},
    {"EaseOutElastic", LerpType::EaseOutElastic, &EasyType::EaseOutElastic},
    {"EaseInOutElastic", LerpType::EaseInOutElastic, &EasyType::EaseInOutElastic},
};

// A reordered enum would silently give another curve to a caller that passes a number.
// EaseInCubic, for example, is entry 4 and must convert to 4.
TEST(LerpTypeTest, ValuesAreTheNumbersCallersPass) {
  for (std::size_t i = 0; i < std::size(kCurves); ++i)
    EXPECT_EQ(static_cast<int>(kCurves[i].type), static_cast<int>(i)) << kCurves[i].name;
}

// Every curve starts at 0 and ends at 1; for the elastic ones one of the two ends is where
// the formula divides by zero, and the curve's limit stands in.
TEST(EasyTypeTest, EveryCurveMapsZeroToZeroAndOneToOne) {
  for (const Curve& c : kCurves) {
    // No tolerance here: an end that is merely close to 0 or 1 fails.
    EXPECT_EQ(c.fn(0.0f), 0.0f) << c.name;
    EXPECT_EQ(c.fn(1.0f), 1.0f) << c.name;
  }
}

struct Point {
  float (*fn)(float);
  float t;
  float expected;
};

// Points where single-precision arithmetic is exact.
TEST(EasyTypeTest, PolynomialCurvesAtQuarterPoints) {
  // The in-out values are two half-size copies of the in curve: the quadratic gives 2 * 0.25^2 =
  // 0.125 at 0.25 and mirrors to 1 - 0.125 = 0.875 at 0.75.
  const Point points[] = {
      {&EasyType::EaseInQuad, 0.5f, 0.25f},
      {&EasyType::EaseOutQuad, 0.5f, 0.75f},
      {&EasyType::EaseInOutQuad, 0.25f, 0.125f},
      {&EasyType::EaseInOutQuad, 0.5f, 0.5f},
      {&EasyType::EaseInOutQuad, 0.75f, 0.875f},
      {&EasyType::EaseInCubic, 0.5f, 0.125f},
      {&EasyType::EaseOutCubic, 0.5f, 0.875f},
      {&EasyType::EaseInOutCubic, 0.25f, 0.0625f},
      {&EasyType::EaseInOutCubic, 0.5f, 0.5f},
      {&EasyType::EaseInOutCubic, 0.75f, 0.9375f},
      {&EasyType::EaseInQuart, 0.5f, 0.0625f},
      {&EasyType::EaseOutQuart, 0.5f, 0.9375f},
      {&EasyType::EaseInOutQuart, 0.25f, 1 / 32.0f},
      {&EasyType::EaseInOutQuart, 0.5f, 0.5f},
      {&EasyType::EaseInOutQuart, 0.75f, 31 / 32.0f},
      {&EasyType::EaseInQuint, 0.5f, 1 / 32.0f},
      {&EasyType::EaseOutQuint, 0.5f, 31 / 32.0f},
      {&EasyType::EaseInOutQuint, 0.25f, 1 / 64.0f},
      {&EasyType::EaseInOutQuint, 0.5f, 0.5f},
      {&EasyType::EaseInOutQuint, 0.75f, 63 / 64.0f},
      {&EasyType::Linear, 0.3f, 0.3f},
  };
  for (const Point& p : points) EXPECT_EQ(p.fn(p.t), p.expected) << "t = " << p.t;
}

TEST(EasyTypeTest, ElasticCurvesBetweenTheEnds) {
  // References evaluated in double precision from the curves' definitions.
  const Point points[] = {
      {&EasyType::EaseInElastic, 0.3f, 0.9124533f},
      {&EasyType::EaseOutElastic, 0.5f, -0.0026528759f},
      {&EasyType::EaseInOutElastic, 0.3f, -0.0163206333f},
      {&EasyType::EaseInOutElastic, 0.8f, 0.9913295f},
  };
  // The tolerance absorbs the gap between single-precision results and the double-precision
  // references.
  for (const Point& p : points) EXPECT_NEAR(p.fn(p.t), p.expected, 1e-5f) << "t = " << p.t;
}

// The values chosen where the formulas divide by zero are the limits next to them.
TEST(EasyTypeTest, ElasticCurvesAreContinuousAtTheirSingularPoints) {
  // The in curve is probed just above 0 and the out curve just below 1, staying inside the 0 to 1
  // range; the in-out curve has its singular point in the middle and is probed from both sides. A
  // NaN would fail these comparisons too.
  constexpr float kStep = 1e-4f;
  constexpr float kTolerance = 1e-3f;
  EXPECT_EQ(EasyType::EaseInElastic(0.0f), 0.0f);
  EXPECT_NEAR(EasyType::EaseInElastic(kStep), 0.0f, kTolerance);
  EXPECT_EQ(EasyType::EaseOutElastic(1.0f), 1.0f);
  EXPECT_NEAR(EasyType::EaseOutElastic(1.0f - kStep), 1.0f, kTolerance);
  EXPECT_EQ(EasyType::EaseInOutElastic(0.5f), 0.5f);
  EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f - kStep), 0.5f, kTolerance);
  EXPECT_NEAR(EasyType::EaseInOutElastic(0.5f + kStep), 0.5f, kTolerance);
}

TEST(EasyTypeTest, MatchedLerpTypeDispatchesToEachCurve) {
  for (const Curve& c : kCurves)
    for (float t : {0.1f, 0.3f, 0.5f, 0.85f})
      EXPECT_EQ(EasyType::MatchedLerpType(c.type, t), c.fn(t)) << c.name;
}

TEST(EasyTypeTest, MatchedLerpTypeOutsideTheTableReturnsT) {
  // 0 is Linear, which returns t as well, so it shares the expectation of the three values that
  // have no entry.
  for (int value : {0, 16, -1, 1000})
    for (float t : {0.0f, 0.25f, 0.7f, 1.0f})
      EXPECT_EQ(EasyType::MatchedLerpType(static_cast<LerpType>(value), t), t) << "value " << value;
}

}  // namespace
