#include "game/foundation/utilities.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Kelvaro::Utilities;

struct Case {
  float input;
  const char* text;
};

TEST(UtilitiesTest, FloatToMeters) {
  const Case cases[] = {
      {0.0f, "0 M"},        {12.4f, "12 M"},      {12.5f, "12 M"},     // halves round to even
      {13.5f, "14 M"},      {999.4f, "999 M"},    {999.6f, "1000 M"},  // rounds after the test against 1000
      {1000.0f, "1.00 KM"}, {2500.0f, "2.50 KM"}, {12345.0f, "12.35 KM"}, {-0.4f, "0 M"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utilities::FloatToMeters(c.input), c.text) << c.input;
}

TEST(UtilitiesTest, SecondsToTimeFormat) {
  const Case cases[] = {
      {0.0f, "0:0:0"},
      {5.4f, "0:0:5"},
      {62.5f, "0:1:2"},  // halves round to even
      {63.5f, "0:1:4"},
      {3600.0f, "1:0:0"},
      {3725.4f, "1:2:5"},
      {36000.0f + 59 * 60 + 58.0f, "10:59:58"},
      // The seconds round on their own, after minutes were taken from the truncated value.
      {59.6f, "0:0:60"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utilities::SecondsToTimeFormat(c.input), c.text) << c.input;
}

TEST(UtilitiesTest, SecondsToMinutesFormatDropsTheHours) {
  const Case cases[] = {
      {0.0f, "0:0"}, {125.0f, "2:5"}, {3725.4f, "2:5"}, {62.5f, "1:2"}, {3599.0f, "59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utilities::SecondsToMinutesFormat(c.input), c.text) << c.input;
}

// Hours and minutes come from the whole seconds held to the int range; the seconds from the
// float's own remainder.
TEST(UtilitiesTest, DurationsBeyondTheIntRangeAreHeldAtItsEdge) {
  EXPECT_EQ(Utilities::SecondsToTimeFormat(1e20f), "596523:14:32");
  EXPECT_EQ(Utilities::SecondsToMinutesFormat(-1e20f), "-14:-32");
}

}  // namespace
