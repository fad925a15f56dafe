// The pillar's turning: periods, directions, and the stand that follows it.
#include "game/level/center_pillar_controller.h"

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The signed turn about +y from one orientation to the next, in degrees.
float YawDelta(const glm::quat& from, const glm::quat& to) {
  // q * inverse(q) is identity only up to rounding: an unchanged node turned by nothing.
  if (from == to) return 0.0f;
  const glm::quat d = to * glm::inverse(from);
  float deg = glm::degrees(2.0f * std::atan2(d.y, d.w));
  if (deg > 180.0f) deg -= 360.0f;
  if (deg < -180.0f) deg += 360.0f;
  return deg;
}

Kelvaro::CenterPillarData Data(float speed, float period, bool isStatic) {
  Kelvaro::CenterPillarData d;
  d.SetMinRotatingSpeed(speed);
  d.SetMaxRotatingSpeed(speed);
  d.SetMinRotatingTime(period);
  d.SetMaxRotatingTime(period);
  d.SetIsStaticRotation(isStatic);
  return d;
}

class PillarTest : public ::testing::Test {
 protected:
  PillarTest() {
    engine::Random::Seed(99);
    engine::Node* n = world.CreateNode("CenterPillar");
    stand = world.CreateNode("Stand");
    stand->SetEulerAngles({0.0f, 30.0f, 0.0f});
    pillar = n->AddComponent<CenterPillarController>();
    pillar->bottomStand = stand;
    world.Frame(kFrame);
  }
  // One frame; returns the pillar's turn in it and checks the stand turned by as much.
  float Frame() {
    const glm::quat p0 = pillar->node()->rotation();
    const glm::quat s0 = stand->rotation();
    world.Frame(kFrame);
    const float turned = YawDelta(p0, pillar->node()->rotation());
    EXPECT_NEAR(YawDelta(s0, stand->rotation()), turned, 1e-3f);
    return turned;
  }

  engine::World world;
  CenterPillarController* pillar = nullptr;
  engine::Node* stand = nullptr;
};

TEST_F(PillarTest, StandsStillUntilSetUp) {
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Frame(), 0.0f);
  EXPECT_FALSE(pillar->canRotate());
}

TEST_F(PillarTest, APeriodTurnsItsSpeedTimesItsLengthThenOneFrameStandsStill) {
  pillar->OnSetup(Data(60.0f, 2.0f, false));
  const float dir = pillar->rotateDir().y;
  float total = 0.0f;
  int frames = 0;
  float turned = 0.0f;
  while ((turned = Frame()) != 0.0f) {
    total += turned;
    ++frames;
    ASSERT_LT(frames, 200) << "the period never ended";
  }
  // 120 degrees, plus at most one frame's worth for the frame that crosses the end.
  EXPECT_GE(std::abs(total), 120.0f - 1e-2f);
  EXPECT_LE(std::abs(total), 120.0f + 60.0f * kFrame + 1e-2f);
  EXPECT_GT(total * dir, 0.0f) << "turned against its direction";
  // The still frame drew the next period: turning resumes.
  EXPECT_NE(Frame(), 0.0f);
}

TEST_F(PillarTest, AStaticPillarNeverTurnsUp) {
  engine::Random::Seed(5);
  Kelvaro::CenterPillarData d = Data(40.0f, 0.1f, true);
  d.SetMaxRotatingSpeed(90.0f);
  pillar->OnSetup(d);
  for (int i = 0; i < 600; ++i) {
    EXPECT_LE(Frame(), 0.0f) << "frame " << i;
    EXPECT_EQ(pillar->rotateDir(), CenterPillarController::kDown);
  }
}

TEST_F(PillarTest, AVariablePillarTurnsBothWaysAcrossPeriods) {
  pillar->OnSetup(Data(50.0f, 0.1f, false));
  bool up = false;
  bool down = false;
  for (int i = 0; i < 600; ++i) {
    const float t = Frame();
    up = up || t > 0.0f;
    down = down || t < 0.0f;
  }
  EXPECT_TRUE(up && down);
}

TEST_F(PillarTest, SpeedAndPeriodAreDrawnWithinTheirBounds) {
  Kelvaro::CenterPillarData d;
  d.SetMinRotatingSpeed(30.0f);
  d.SetMaxRotatingSpeed(100.0f);
  d.SetMinRotatingTime(1.0f);
  d.SetMaxRotatingTime(3.0f);
  for (int i = 0; i < 50; ++i) {
    pillar->OnSetup(d);
    EXPECT_GE(pillar->rotatingSpeed(), 30.0f);
    EXPECT_LE(pillar->rotatingSpeed(), 100.0f);
    EXPECT_GE(pillar->timeLeft(), 1.0f);
    EXPECT_LE(pillar->timeLeft(), 3.0f);
  }
}

TEST_F(PillarTest, TimeScaleZeroStopsTheTurning) {
  pillar->OnSetup(Data(60.0f, 5.0f, false));
  engine::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Frame(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_NE(Frame(), 0.0f);
}

}  // namespace
