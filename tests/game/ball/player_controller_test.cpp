// The ball on small towers, driven by scripted presses and releases: taps, holds onto safe and
// deadly segments, the fire mode and its charge, the camera's target, the tower's foot, the
// revive and input over the interface.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/character_models.h"
#include "game/effects/fading_stack_controller.h"
#include "game/effects/splashes_texture_controller.h"
#include "game/foundation/player_prefs_controller.h"
#include "tests/game/ball/ball_scene_test.h"

namespace {

using ball_test::BallSceneTest;
using ball_test::Group;
using ball_test::kUnderTheBall;
using Kelvaro::IngameState;
using Kelvaro::PlayerState;

// Every state the level announces, in order.
struct StateLog {
  // Holds one entry for each announcement, so a state announced twice appears twice and a test can
  // count repeats, not just presence.
  std::vector<IngameState> states;
  void OnState(IngameState s) { states.push_back(s); }
};

// GoogleTest builds a fresh fixture for each test, so a test starts with no tower and calls Start
// with the rings it needs. After that it alternates input with frames: a press or release takes
// effect in the frames run after it.
class PlayerTest : public BallSceneTest {
 protected:
  // Rises for a while after a bounce, so a press has the whole fall ahead of it.
  void RiseOffTheRing() {
    // A failed assertion here returns from this helper alone; the calling test carries on with its
    // next line.
    ASSERT_TRUE(UntilBounce());
    Frames(10);
  }
  // Reads the manager's own list. A smashed ring leaves that list, so the number drops by one for
  // each smash.
  std::size_t Standing() { return manager().stacks.size(); }
};

TEST_F(PlayerTest, ATapReleasedBeforeTheLandingStillSmashesExactlyOneRing) {
  Start(Group(3));
  RiseOffTheRing();
  // Press and release lie on either side of a single frame, so the finger is already up while the
  // ball is still above the ring. What smashes the ring later is the remembered tap.
  Press();
  Frame();
  Release();
  Frame();
  ASSERT_EQ(Standing(), 3u) << "the ring went before the ball got there";
  EXPECT_TRUE(player().isTouchingScreen()) << "a tap lasts until the landing";
  // Stops in the first frame in which a ring is missing, so the next two checks see the state of
  // that very frame, before a further landing can change it.
  ASSERT_TRUE(FramesUntil([&] { return Standing() < 3u; }));
  EXPECT_EQ(Standing(), 2u);
  EXPECT_FALSE(player().isTouchingScreen()) << "the hold ends in the frame of the smash";
  // The ball falls on and bounces on the next ring: nothing else goes.
  Frames(180);
  EXPECT_EQ(Standing(), 2u);
  EXPECT_EQ(player().PlayerState(), PlayerState::Player_Living);
}

TEST_F(PlayerTest, ASmashTakesEverySplashOffTheTowerAtOnce) {
  Start(Group(3));
  ASSERT_TRUE(UntilBounce());
  // Makes sure there is a splash to remove; otherwise the zero expected after the smash would
  // prove nothing.
  ASSERT_EQ(ActiveCount(effects().listSplashesTextureControl()), 1);
  Frames(10);
  Press();
  ASSERT_TRUE(FramesUntil([&] { return Standing() < 3u; }));
  EXPECT_EQ(ActiveCount(effects().listSplashesTextureControl()), 0)
      << "a splash was left to go down with a ring";
  // Being hidden is not enough. A pooled decal still parented to a ring would be destroyed along
  // with it, so the detachment is checked separately.
  for (const SplashesTextureController* decal : effects().listSplashesTextureControl())
    EXPECT_EQ(decal->node()->parent(), nullptr);
}

TEST_F(PlayerTest, HoldingSmashesRingAfterRingWithoutBouncing) {
  Start(Group(4));
  // Pressed straight after Start, without waiting for a bounce, so an upward velocity has no
  // rightful cause anywhere in this test.
  Press();
  ASSERT_TRUE(FramesUntil([&] {
    // Checked inside the predicate because a bounce between two smashes would leave no trace by
    // the time the tower is empty.
    EXPECT_LE(player().currentJumpVelocity(), 0.0f) << "a held ball bounced";
    return manager().stacks.empty();
  }));
  // The ball is still living when the last ring goes: the level is completed at the tower's foot,
  // not by the last smash.
  EXPECT_EQ(player().PlayerState(), PlayerState::Player_Living);
}

TEST_F(PlayerTest, HoldingOntoADeadlySegmentKillsLeavesTheRingAndOneSplashAndDust) {
  Start(Group(2, kUnderTheBall));
  Press();
  // Stops in the frame of the death, so the ring, decal and dust are examined before another frame
  // can move or fade them.
  ASSERT_TRUE(FramesUntil([&] { return player().PlayerState() == PlayerState::Player_Died; }));
  ASSERT_EQ(Standing(), 2u) << "a deadly ring is not smashed";
  StackController& ring = *manager().stacks.front();
  const float top = ring.GetTopYAxis();
  // This saved height matters later: the revive puts the ball back on the top of the ring that
  // killed it.
  EXPECT_FLOAT_EQ(player().lastSavedYPos(), top);

  ASSERT_EQ(ActiveCount(effects().listSplashesTextureControl()), 1);
  const SplashesTextureController* decal = effects().listSplashesTextureControl().front();
  EXPECT_EQ(decal->node()->parent(), ring.node()) << "the decal rides on the ring";
  EXPECT_NEAR(decal->node()->position().y, top + PlayerController::kDecalLift, 1e-4f);
  ASSERT_EQ(ActiveCount(effects().listSplashesDustParticle()), 1);
  const glm::vec3 dust = effects().listSplashesDustParticle().front()->node()->position();
  EXPECT_NEAR(dust.y, top + PlayerController::kDecalLift, 1e-4f);
  EXPECT_NEAR(dust.x, player().node()->position().x, 1e-4f);
  EXPECT_NEAR(dust.z, player().node()->position().z, 1e-4f);

  // The level hears of it one frame later: the first death offers a revive.
  EXPECT_EQ(manager().IngameState(), IngameState::Ingame_Playing);
  Frame();
  EXPECT_EQ(manager().IngameState(), IngameState::Ingame_Revive);
}

TEST_F(PlayerTest, LandingOnADeadlySegmentWithoutHoldingIsABounce) {
  // The same tower as in the test before, without the press. The hold alone decides between a
  // death and a bounce.
  Start(Group(2, kUnderTheBall));
  ASSERT_TRUE(UntilBounce());
  EXPECT_EQ(player().PlayerState(), PlayerState::Player_Living);
  // Exact equality works because the bounce assigns this velocity outright and no later frame has
  // yet slowed the ball.
  EXPECT_EQ(player().currentJumpVelocity(), player().jumpUpVelocity);
  EXPECT_EQ(Standing(), 2u);
  EXPECT_EQ(ActiveCount(effects().listSplashesTextureControl()), 1);
  EXPECT_EQ(ActiveCount(effects().listSplashesDustParticle()), 1);
}

TEST_F(PlayerTest, OnFireHoldingSmashesDeadlyRingsWithTheFadingRing) {
  game::BallTuning tuning;
  // Spares the test the charge, which three rings could not fill: it takes 38 smashes in a row.
  tuning.isTestImmortal = true;
  Start(Group(3, kUnderTheBall), tuning);
  Press();
  ASSERT_TRUE(FramesUntil([&] { return Standing() < 3u; }));
  EXPECT_EQ(ActiveCount(effects().listFadingStackControl()), 1);
  EXPECT_EQ(ActiveCount(effects().listSplashesTextureControl()), 0) << "a fiery smash leaves no splash";
  ASSERT_TRUE(FramesUntil([&] { return manager().stacks.empty(); }));
  // All three rings are deadly under the ball, so a held landing without the fire would have
  // killed it at the first one.
  EXPECT_NE(player().PlayerState(), PlayerState::Player_Died);
}

TEST_F(PlayerTest, FireStartsOnThe38thConsecutiveSmashAt60FpsAndBurnsThreeSeconds) {
  // Sixty rings leave 22 standing after the 38 smashes, so the ball still has a ring to bounce on
  // while the fire burns out.
  Start(Group(60));
  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().isImmortal(); }, 2000));
  EXPECT_EQ(60u - Standing(), 38u);
  // The meter is exactly full in the frame the fire starts.
  EXPECT_FLOAT_EQ(player().currentTimeCount(), player().timeCountToEnableImmortalMode);
  // Let go: the ball bounces while it burns, and the fire lasts its time whatever the finger.
  Release();
  // The predicate runs once a frame, so this counts the frames of the burn. Times the frame length
  // it gives seconds, and two frames of tolerance cover the frames in which the fire starts and
  // ends.
  int frames = 0;
  ASSERT_TRUE(FramesUntil(
      [&] {
        ++frames;
        return !player().isImmortal();
      },
      400));
  EXPECT_NEAR(static_cast<float>(frames) * ball_test::kFrame, player().immortalModeTime,
              2.0f * ball_test::kFrame);
  // The end of the fire empties the meter completely, so the next fire has to be charged from
  // nothing.
  EXPECT_EQ(player().currentTimeCount(), 0.0f);
  EXPECT_FALSE(player().fireEffect->node()->activeSelf());
}

// On fire the visible look glows white-hot; the glow goes when the fire does, and when the
// ball leaves mid-fire, since the default look's material outlives the level.
TEST_F(PlayerTest, TheLookGlowsWhiteHotOnlyWhileTheBallBurns) {
  // Two charges of about 38 smashes use some 76 rings, so a hundred are enough to light the fire
  // twice.
  Start(Group(100));
  engine::Material* look =
      player().characters.front()->GetComponentInChildren<engine::MeshRenderer>(true)->material();
  // Read before the first press, so the later checks compare with the look's own colour and not
  // with an assumed one.
  const glm::vec4 cool = look->GetColor(PlayerController::kEmissionProperty);
  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().isImmortal(); }, 2000));
  EXPECT_EQ(look->GetColor(PlayerController::kEmissionProperty), PlayerController::kWhiteHotEmission);
  Release();
  ASSERT_TRUE(FramesUntil([&] { return !player().isImmortal(); }, 400));
  EXPECT_EQ(look->GetColor(PlayerController::kEmissionProperty), cool);

  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().isImmortal(); }, 2000));
  // No frame runs after this, so the colour has to be put back by the deactivation itself; the
  // fire's normal end is never reached.
  player().node()->SetActive(false);
  EXPECT_EQ(look->GetColor(PlayerController::kEmissionProperty), cool);
}

TEST_F(PlayerTest, TheChargeDrainsWhileNothingIsHeld) {
  Start(Group(6));
  RiseOffTheRing();
  Press();
  ASSERT_TRUE(FramesUntil([&] { return Standing() < 6u; }));
  Release();
  // Taken before another frame runs, so it is the charge the smash left, with nothing drained yet.
  const float charged = player().currentTimeCount();
  EXPECT_GT(charged, 0.0f);
  Frames(30);
  EXPECT_LT(player().currentTimeCount(), charged);
  // Thirty frames may empty the meter, but draining has to stop at zero.
  EXPECT_GE(player().currentTimeCount(), 0.0f);
}

// One tower height, with the distance expected between the top ring's surface and the camera's
// target after the first landing.
struct CameraCase {
  int rings;
  float lift;
};

class CameraTargetTest : public PlayerTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTargetTest, LandingAimsAtTheRingTopOrThreeAboveItWithFourOrFewerLeft) {
  Start(Group(GetParam().rings));
  // A landing without a hold smashes nothing, so the rings left are the rings started with. With 5
  // the target is the ring's top; with 4 it is three units above it.
  ASSERT_TRUE(UntilBounce());
  EXPECT_FLOAT_EQ(player().cameraTarget(), manager().stacks.front()->GetTopYAxis() + GetParam().lift);
}

// The cases 5 and 4 stand on the two sides of the switch. The last argument names each instance
// after its tower, such as 4Rings.
INSTANTIATE_TEST_SUITE_P(Rings, CameraTargetTest,
                         ::testing::Values(CameraCase{6, 0.0f}, CameraCase{5, 0.0f}, CameraCase{4, 3.0f},
                                           CameraCase{1, 3.0f}),
                         [](const auto& c) { return std::to_string(c.param.rings) + "Rings"; });

TEST_F(PlayerTest, TheTowersFootCompletesTheLevelOnceThenOnlyBounces) {
  StateLog log;
  // Subscribed before Start, so states announced while the level starts are logged too.
  IngameManager::GameStateChanged.Add<&StateLog::OnState>(&log);
  Start(Group(1));
  RiseOffTheRing();
  // A tap of one frame smashes the one ring there is, so the next thing the ball meets is the foot
  // of the tower.
  Press();
  Frame();
  Release();
  ASSERT_TRUE(FramesUntil([&] { return player().PlayerState() == PlayerState::Player_CompletedLevel; }));
  int bounces = 0;
  float before = player().currentJumpVelocity();
  for (int i = 0; i < 240; ++i) {
    Frame();
    // A landing shows as a change from falling to rising between two neighbouring frames, so
    // comparing with the frame before counts it once.
    if (before < 0.0f && player().currentJumpVelocity() > 0.0f) ++bounces;
    before = player().currentJumpVelocity();
  }
  // The event is static and outlives this local log, so the subscription ends before the log goes
  // out of scope.
  IngameManager::GameStateChanged.Remove<&StateLog::OnState>(&log);
  EXPECT_GE(bounces, 2) << "the ball stopped bouncing on the platform";
  EXPECT_EQ(std::count(log.states.begin(), log.states.end(), IngameState::Ingame_CompletedLevel), 1);
  EXPECT_EQ(player().PlayerState(), PlayerState::Player_CompletedLevel);
}

TEST_F(PlayerTest, AReviveRestoresTheHeightAndVelocityOfTheDeathAndBouncesOnThatRing) {
  Start(Group(2, kUnderTheBall));
  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().PlayerState() == PlayerState::Player_Died; }));
  const float velocity = player().currentJumpVelocity();
  const float top = manager().stacks.front()->GetTopYAxis();
  // Let go before the revive. The ball comes back on the same deadly ring, and a finger still down
  // would turn the bounce into another death.
  Release();
  Frames(90);  // frozen while the offer comes up and waits
  // Compared exactly: had the dead ball gone on falling for even one of the 90 frames, its
  // velocity would differ.
  EXPECT_EQ(player().currentJumpVelocity(), velocity);
  EXPECT_FALSE(player().characters[0]->activeSelf());
  EXPECT_TRUE(player().explodeEffect->node()->activeSelf());

  manager().SetContinueGame();  // what the revive screen does once paid
  EXPECT_EQ(player().PlayerState(), PlayerState::Player_Living);
  EXPECT_FLOAT_EQ(player().node()->position().y, top);
  EXPECT_EQ(player().currentJumpVelocity(), velocity);
  EXPECT_TRUE(player().characters[0]->activeSelf());
  EXPECT_FALSE(player().explodeEffect->node()->activeSelf());
  EXPECT_TRUE(player().trailEffect->activeSelf());

  // The ball stands at the ring's top with the velocity of its death, so a single frame is enough
  // to land again.
  Frame();
  EXPECT_EQ(player().currentJumpVelocity(), player().jumpUpVelocity) << "not a bounce on the same ring";
  EXPECT_EQ(Standing(), 2u);

  // A second death, with the revive spent, ends the game a frame later.
  RiseOffTheRing();
  Press();
  ASSERT_TRUE(FramesUntil([&] { return player().PlayerState() == PlayerState::Player_Died; }));
  Frame();
  EXPECT_EQ(manager().IngameState(), IngameState::Ingame_GameOver);
}

TEST_F(PlayerTest, APressOverTheInterfaceIsIgnored) {
  Start(Group(3));
  // Answers yes for any position, so the press below counts as over the interface wherever it
  // falls.
  engine::Input::SetOverUiQuery([](glm::vec2) { return true; });
  RiseOffTheRing();
  const float rising = player().currentJumpVelocity();
  Press();
  Frame();
  EXPECT_FALSE(player().isTouchingScreen());
  EXPECT_GT(player().currentJumpVelocity(), 0.0f) << "the press drove the ball down";
  // Still rising but slower than before: one frame of the ordinary slowing, and no dive.
  EXPECT_LT(player().currentJumpVelocity(), rising);
  Release();
  Frames(120);
  EXPECT_EQ(Standing(), 3u);
}

// The saved look is built and shown; the plain ball, which the landings measure, is built
// hidden beside it; no other look is built at all.
TEST_F(PlayerTest, OnlyTheSavedCharacterIsBuiltAndShown) {
  // Saved before Start, because the choice is read while the scene is set up.
  engine::Prefs::SetInt("selected_type", 5);
  Start(Group(2));
  ASSERT_EQ(player().characters.size(), static_cast<std::size_t>(CharacterModels::kCount));
  EXPECT_EQ(player().selected(), 5);
  ASSERT_NE(player().characters[0], nullptr);
  EXPECT_FALSE(player().characters[0]->activeSelf());
  ASSERT_NE(player().characters[5], nullptr);
  EXPECT_TRUE(player().characters[5]->activeSelf());
  // Slot 0 is left out, since the plain ball is built there whatever the choice. The other slots
  // exist for all looks but stay null unless chosen.
  for (std::size_t i = 1; i < player().characters.size(); ++i)
    EXPECT_EQ(player().characters[i] != nullptr, i == 5u) << "character " << i;
}

// A choice made after the scene was built (its look missing) is built on the ball as it starts.
TEST(PlayerLooks, TheBallBuildsAMissingChosenLookAtItsStart) {
  // There is no fixture here, so the test installs its own empty store instead of relying on what
  // an earlier test left.
  engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
  engine::Prefs::SetInt("selected_type", 7);
  engine::World world;
  engine::Node* node = world.CreateNode("Player");
  auto* ball = node->AddComponent<PlayerController>();
  // All slots exist but are null, so slot 7 is the missing look that the ball has to build in its
  // first frame.
  ball->characters.assign(CharacterModels::kCount, nullptr);
  ball->lookRadius = 0.3f;
  ball->playerMaterial = engine::Material::Create("Custom/self-illumni-spec");
  world.Frame(ball_test::kFrame);
  engine::Node* look = ball->characters[7];
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->parent(), node);
  EXPECT_TRUE(look->activeSelf());
  const auto* renderer = look->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The look is sized to the ball: a radius of 0.3 gives a height of 0.6.
  EXPECT_NEAR(renderer->mesh()->bounds().size().y, 2.0f * ball->lookRadius, 0.01f);
}

TEST_F(PlayerTest, ASavedCharacterThatDoesNotExistShowsTheDefaultBall) {
  engine::Prefs::SetInt("selected_type", 40);
  Start(Group(2));
  // The stored 40 is replaced by 0 and not kept, since the selection is used as an index into the
  // list of looks.
  EXPECT_EQ(player().selected(), 0);
  EXPECT_TRUE(player().characters[0]->activeSelf());
}

TEST_F(PlayerTest, TheBallSquashesFallingAndStretchesRisingWithinItsBounds) {
  Start(Group(3));
  // A step may pass a bound once before the next frame snaps onto it.
  const float step = player().scalingFactor * ball_test::kFrame;
  bool squashed = false;
  bool stretched = false;
  for (int i = 0; i < 180; ++i) {
    Frame();
    const glm::vec3 s = player().node()->localScale();
    EXPECT_GE(s.x, player().minScale - step);
    EXPECT_LE(s.x, player().maxScale + step);
    EXPECT_EQ(s.y, 1.0f);
    // Exact comparison is possible because the scale is set onto the bound. The flags gather over
    // the run, as the ball is at either bound in some of the frames and not in others.
    squashed = squashed || s.x == player().minScale;
    stretched = stretched || s.x == player().maxScale;
  }
  EXPECT_TRUE(squashed);
  EXPECT_TRUE(stretched);
}

}  // namespace
