/*
 * Drives particle systems through bursts, lifetimes, the particle cap, looping, child systems and
 * activation. Most tests call Play and then Simulate with chosen steps, so a particle's age can be
 * worked out by hand; the play-on-awake test lets World::Frame advance the system instead. The
 * systems come from the fixture's MakeBurst, which fires one burst at time 0 of a 0.5 s cycle
 * unless a test changes the settings before playing.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem* MakeBurst(int count, float lifetime, bool playOnAwake = false) {
    engine::Node* n = world.CreateNode("dust");
    // The node stays inactive until the settings are filled in, so a play-on-awake system starts
    // from these values and not from its defaults.
    n->SetActive(false);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->settings.playOnAwake = playOnAwake;
    ps->settings.startLifetime = lifetime;
    ps->settings.duration = 0.5f;
    ps->settings.bursts = {{0.0f, count}};
    n->SetActive(true);
    return ps;
  }
  engine::World world;
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAndTheyDieAtTheirLifetime) {
  ParticleSystem* ps = MakeBurst(12, 1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.5f);  // 0.75 s old
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_FALSE(ps->isEmitting());  // the 0.5 s duration is over
  EXPECT_TRUE(ps->IsAlive());
  ps->Simulate(0.3f);  // 1.05 s old
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesAreAgedFromWhenTheirBurstWasDue) {
  ParticleSystem* ps = MakeBurst(5, 1.0f);
  ps->settings.bursts = {{0.2f, 5}};
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Simulate(0.3f);  // due at 0.2, now 0.4
  ASSERT_EQ(ps->particleCount(), 5);
  // The age counts from the due time, 0.4 - 0.2 = 0.2, not from the start of the step, which would
  // give 0.3.
  EXPECT_NEAR(ps->particle(0).age, 0.2f, 1e-5f);
  // One long step past a whole lifetime emits nothing that would already be dead.
  ParticleSystem* late = MakeBurst(5, 0.1f);
  late->Play();
  late->Simulate(0.3f);
  EXPECT_EQ(late->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PoolCapsTheCount) {
  ParticleSystem* ps = MakeBurst(500, 1.0f);
  ps->settings.maxParticles = 30;
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveAndClearRemovesThem) {
  ParticleSystem* ps = MakeBurst(8, 1.0f);
  ps->settings.looping = true;
  ps->Play();
  ps->Simulate(0.1f);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  // The particles are now 0.7 s old, within their 1 s lifetime; a second burst would have made the
  // count 16.
  ps->Simulate(0.6f);  // a looping system would have burst again at 0.5 s
  EXPECT_EQ(ps->particleCount(), 8);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEachCycle) {
  // The 10 s lifetime outlasts the test, so no particle dies and the count is three per burst
  // fired.
  ParticleSystem* ps = MakeBurst(3, 10.0f);
  ps->settings.looping = true;
  ps->Play();
  for (int i = 0; i < 10; ++i) ps->Simulate(0.11f);  // 1.1 s: cycles starting at 0, 0.5 and 1.0
  EXPECT_EQ(ps->particleCount(), 9);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
  ParticleSystem* parent = MakeBurst(2, 1.0f);
  engine::Node* childNode = parent->node()->AddChild("sparks");
  auto* child = childNode->AddComponent<ParticleSystem>();
  child->settings.playOnAwake = false;
  child->settings.bursts = {{0.0f, 4}};
  parent->Play();
  EXPECT_TRUE(child->isEmitting());
  // Passing false stops the parent alone; the plain Stop below takes the children along.
  parent->Stop(false);
  EXPECT_TRUE(child->isEmitting());
  parent->Stop();
  EXPECT_FALSE(child->isEmitting());
}

TEST_F(ParticleSystemTest, PlayOnAwakeRunsThroughTheWorldAndDeactivationClears) {
  ParticleSystem* ps = MakeBurst(6, 1.0f, /*playOnAwake=*/true);
  EXPECT_TRUE(ps->isEmitting());
  world.Frame(0.1f);
  EXPECT_EQ(ps->particleCount(), 6);
  ps->node()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  ps->node()->SetActive(true);  // a pooled effect shown again starts over
  world.Frame(0.1f);
  EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleSystemTest, GravityPullsWorldSpaceParticlesDown) {
  ParticleSystem* ps = MakeBurst(20, 5.0f);
  // With no starting speed and no radius the particles begin at rest at one point, leaving gravity
  // to move them.
  ps->settings.startSpeed = 0.0f;
  ps->settings.gravityModifier = 1.0f;
  ps->settings.radius = 0.0f;
  ps->Play();
  ps->Simulate(0.01f);
  const float y0 = ps->particle(0).position.y;
  for (int i = 0; i < 50; ++i) ps->Simulate(0.02f);  // one second of fall
  // Free fall over one second is 4.905 units. The tolerance covers the speed already gained in the
  // first 0.01 s, worth about 0.1 over that second, and the similar error of integrating in 0.02 s
  // steps.
  EXPECT_NEAR(ps->particle(0).position.y - y0, -0.5f * 9.81f, 0.3f);
}

TEST_F(ParticleSystemTest, HemisphereEmitsUpwards) {
  ParticleSystem* ps = MakeBurst(200, 5.0f);
  ps->settings.shape = engine::ParticleShape::Hemisphere;
  ps->Play();
  ps->Simulate(0.01f);
  for (int i = 0; i < ps->particleCount(); ++i) EXPECT_GE(ps->particle(i).velocity.y, 0.0f);
}

}  // namespace
