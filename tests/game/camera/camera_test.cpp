// The cameras: the field of view by screen shape, the smoothing, and the in-game camera that
// follows the ball's landings downwards only and stands still while the ball is dead.
#include "engine/render/camera.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/camera/camera_rotator.h"
#include "game/camera/field_of_view_table.h"
#include "game/camera/set_camera.h"
#include "game/camera/smooth_damp.h"
#include "tests/game/ball/ball_scene_test.h"

namespace {

using game::FieldOfViewTable;

// A screen size and the field of view expected for each kind of camera; nullopt means the table
// has no entry for that shape.
struct FovCase {
  int width;
  int height;
  std::optional<float> following;
  std::optional<float> fixed;
};

class FieldOfViewTest : public ::testing::TestWithParam<FovCase> {};

TEST_P(FieldOfViewTest, TheScreensShapePicksTheFieldOfView) {
  const FovCase& c = GetParam();
  // The aspect is height over width, rounded to two decimals: 1920 / 1080 = 1.777... becomes 1.78,
  // and the lookup uses that rounded value.
  const float r = FieldOfViewTable::RoundedAspect({c.width, c.height});
  EXPECT_EQ(FieldOfViewTable::FieldOfViewFor(r, FieldOfViewTable::Camera::Following), c.following)
      << "r " << r;
  EXPECT_EQ(FieldOfViewTable::FieldOfViewFor(r, FieldOfViewTable::Camera::Fixed), c.fixed) << "r " << r;
}

// Neighbouring shapes pin the edges of the ranges: 1.69 still gives 60 while 1.7 already gives 65
// and 67.5.
INSTANTIATE_TEST_SUITE_P(
    Screens, FieldOfViewTest,
    ::testing::Values(FovCase{1080, 1920, 60.0f, 60.0f},                 // 1.78
                      FovCase{1080, 2340, 65.0f, 67.5f},                 // 2.17
                      FovCase{1080, 2400, 65.0f, 67.5f},                 // 2.22
                      FovCase{1440, 3120, 65.0f, 67.5f},                 // 2.17
                      FovCase{1080, 2376, 65.0f, std::nullopt},          // 2.2: the fixed camera's gap
                      FovCase{1000, 1690, 60.0f, 60.0f},                 // 1.69: the earlier range wins
                      FovCase{1000, 1700, 65.0f, 67.5f},                 // 1.7
                      FovCase{768, 1024, 60.0f, 60.0f},                  // 1.33
                      FovCase{1000, 1800, std::nullopt, std::nullopt},   // 1.8: not listed
                      FovCase{1920, 1080, std::nullopt, std::nullopt}),  // landscape
    [](const auto& c) { return std::to_string(c.param.width) + "x" + std::to_string(c.param.height); });

TEST(FieldOfViewRounding, HalvesGoToTheEvenDigit) {
  // 1.625 and 1.635 are exact in binary fractions of these sizes.
  EXPECT_FLOAT_EQ(FieldOfViewTable::RoundedAspect({800, 1300}), 1.62f);
  // 654 / 400 = 1.635 goes up to 1.64, while 1300 / 800 = 1.625 above goes down to 1.62; both end
  // on an even digit.
  EXPECT_FLOAT_EQ(FieldOfViewTable::RoundedAspect({400, 654}), 1.64f);
}

TEST(SmoothDamp, TheSamePathAtAnyFrameRateAndNoOvershoot) {
  // Takes fps steps of 1 / fps seconds, so any rate covers exactly one second and the end points
  // can be compared.
  auto run = [](int fps) {
    float x = 10.0f;
    // SmoothDamp updates this velocity through a reference. It has to live across the whole loop,
    // since a fresh zero at each step would restart the motion.
    float v = 0.0f;
    const float dt = 1.0f / static_cast<float>(fps);
    for (int i = 0; i < fps; ++i) {
      x = game::SmoothDamp(x, 0.0f, v, 0.2f, dt);
      EXPECT_GE(x, 0.0f) << "overshot at " << fps << " fps";
    }
    return x;
  };
  const float at30 = run(30);
  const float at240 = run(240);
  EXPECT_NEAR(at30, at240, 1e-4f);
  EXPECT_LT(at30, 0.01f) << "not there after five smooth times";
}

TEST(SmoothDamp, ClosesMostOfTheGapInTheSmoothTime) {
  float x = 1.0f;
  float v = 0.0f;
  // Twelve steps of 1/60 second make 0.2 seconds, exactly one smooth time.
  for (int i = 0; i < 12; ++i) x = game::SmoothDamp(x, 0.0f, v, 0.2f, 1.0f / 60.0f);
  EXPECT_LT(x, 0.15f);
  EXPECT_GT(x, 0.0f);
}

TEST(SmoothDamp, ASpeedTowardsTheGoalStopsAtTheGoal) {
  // At 100 units a second a step of 0.1 seconds would cover ten units, though the goal is one unit
  // away. The position stops on the goal and the speed is cleared, so the next step does not carry
  // on past it.
  float v = -100.0f;
  const float x = game::SmoothDamp(1.0f, 0.0f, v, 0.2f, 0.1f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(CameraRotator, TurnsTenDegreesASecondTowardsDecreasingYaw) {
  engine::World world;
  engine::Node* n = world.CreateNode("Backdrop");
  n->SetEulerAngles({0.0f, 40.0f, 0.0f});
  n->AddComponent<CameraRotator>();
  // Sixty frames make one second, so the yaw goes from 40 to 30 degrees.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_NEAR(n->eulerAngles().y, 30.0f, 1e-3f);
}

TEST(SetCamera, FitsTheMainCameraOnceAtTheStart) {
  engine::World world;
  engine::Input::SetScreenSize({1080, 2340});
  engine::Node* n = world.CreateNode("Camera");
  auto* camera = n->AddComponent<engine::Camera>();
  // None of the values in the table cases above, so a change to 67.5 can come from the fitting
  // alone.
  camera->fieldOfView = 50.0f;
  n->AddComponent<SetCamera>();
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(camera->fieldOfView, 67.5f);
  engine::Input::SetScreenSize({1080, 2376});
  camera->fieldOfView = 50.0f;
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(camera->fieldOfView, 50.0f) << "fitted again after the start";
}

class FollowTest : public ball_test::BallSceneTest {
 protected:
  float CameraY() { return CameraController::Instance()->node()->position().y; }
};

TEST_F(FollowTest, TheInGameCameraFitsTheScreenAndKeepsItsHeightAboveTheBall) {
  // Set before Start, so the camera finds this shape when it is fitted.
  engine::Input::SetScreenSize({1080, 2340});
  Start(ball_test::Group(3));
  const CameraController& follow = *CameraController::Instance();
  ASSERT_NE(follow.camMain(), nullptr);
  // The following camera's value; the fixed camera would get 67.5 on the same screen.
  EXPECT_EQ(follow.camMain()->fieldOfView, 65.0f);
  const game::BallTuning defaults;
  EXPECT_NEAR(follow.originalDistance(), defaults.cameraOffset.y, 1e-3f);
  // The size belongs to Input and not to the scene, so the test leaves an ordinary portrait size
  // behind.
  engine::Input::SetScreenSize({540, 960});
}

TEST_F(FollowTest, FollowsTheLandingsDownAndNeverRises) {
  Start(ball_test::Group(8));
  float last = CameraY();
  // Bounce a while, then smash three rings, then bounce again.
  auto watch = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      // The small slack absorbs float rounding while the camera rests.
      EXPECT_LE(CameraY(), last + 1e-5f) << "the camera rose";
      last = CameraY();
    }
  };
  watch(90);
  const float beforeSmash = CameraY();
  Press();
  ASSERT_TRUE(FramesUntil([&] { return manager().stacks.size() <= 5u; }));
  Release();
  watch(120);
  EXPECT_LT(CameraY(), beforeSmash - 4.0f) << "the camera did not follow the ball down";
  // A settled camera stands its starting distance above the target. The smoothing approaches that
  // height gradually, hence the tolerance.
  EXPECT_NEAR(CameraY(), player().cameraTarget() + CameraController::Instance()->originalDistance(), 0.05f);
}

TEST_F(FollowTest, StandsStillWhileTheBallIsDead) {
  Start(ball_test::Group(6, ball_test::kUnderTheBall));
  ASSERT_TRUE(UntilBounce());
  Frames(30);
  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().PlayerState() == Kelvaro::PlayerState::Player_Died; }));
  const float y = CameraY();
  Frames(90);
  // Compared exactly, because a camera still easing towards its target would have moved at least a
  // little in 90 frames.
  EXPECT_EQ(CameraY(), y);
}

}  // namespace
