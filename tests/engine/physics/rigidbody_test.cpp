#include "engine/physics/rigidbody.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/recycler.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace {

using engine::ForceMode;
using engine::Node;
using engine::PhysicsWorld;
using engine::Rigidbody;

constexpr float kG = 9.81f;

// Counts the fixed steps the world really ran, so expectations follow the steps, not a guess
// about how frames turn into steps.
struct StepCounter : engine::Subsystem {
  int steps = 0;
  float lastDt = 0.0f;
  void OnFixedStep(float dt) override {
    ++steps;
    lastDt = dt;
  }
};

class RigidbodyTest : public ::testing::Test {
 protected:
  RigidbodyTest() { world.AddSubsystem(&counter); }
  ~RigidbodyTest() override { world.RemoveSubsystem(&counter); }

  Rigidbody* MakeBody(const char* name, glm::vec3 position, bool gravity = true) {
    Node* n = world.CreateNode(name);
    n->SetPosition(position);
    auto* rb = n->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    return rb;
  }
  // Runs frames until `n` more fixed steps have happened.
  void Steps(int n) {
    const int target = counter.steps + n;
    while (counter.steps < target) world.Frame(engine::Time::kFixedDeltaTime);
    ASSERT_EQ(counter.steps, target) << "a frame ran more than one fixed step";
  }

  engine::World world;
  StepCounter counter;
};

void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(RigidbodyTest, VelocityReadsBackRightAfterSettingEvenWithAnImpulseQueued) {
  Rigidbody* rb = MakeBody("Segment", {1, 2, 3});
  rb->AddImpulseAtPosition({20, 30, 0}, {0, 2, 3});
  rb->AddTorque({-50, 0, 0});
  rb->SetVelocity({0, -5, 0});
  EXPECT_EQ(rb->velocity(), glm::vec3(0, -5, 0));

  // The queued impulse lands at the next step, on top of the set velocity.
  Steps(1);
  EXPECT_GT(rb->velocity().x, 10.0f);
}

TEST_F(RigidbodyTest, VelocitySetBeforeTheBodyExistsIsKeptForIt) {
  Node* n = world.CreateNode("NotYetActive");
  n->SetActive(false);
  auto* rb = n->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({2, 0, 0});
  EXPECT_EQ(rb->velocity(), glm::vec3(2, 0, 0));
  EXPECT_FALSE(rb->isSimulated());
  n->SetActive(true);
  Steps(10);
  EXPECT_NEAR(rb->node()->position().x, 2.0f * 10 * engine::Time::kFixedDeltaTime, 1e-4f);
}

TEST_F(RigidbodyTest, FallsByHalfGTSquaredUnderGravity) {
  Rigidbody* rb = MakeBody("Falling", {0, 100, 0});
  constexpr int kSteps = 50;
  Steps(kSteps);
  const float t = static_cast<float>(counter.steps) * counter.lastDt;
  const float drop = 100.0f - rb->node()->position().y;
  // A fixed-step integrator is off from the exact curve by at most one step's worth of speed.
  EXPECT_NEAR(drop, 0.5f * kG * t * t, kG * t * counter.lastDt);
  EXPECT_NEAR(rb->velocity().y, -kG * t, 1e-3f);
}

TEST_F(RigidbodyTest, WithoutGravityItStaysPut) {
  Rigidbody* rb = MakeBody("Floating", {0, 100, 0}, /*gravity=*/false);
  Steps(25);
  EXPECT_EQ(rb->node()->position(), glm::vec3(0, 100, 0));
}

struct ImpulseCase {
  const char* name;
  glm::vec3 pointOffset;       // from the centre of mass
  glm::vec3 expectedSpinAxis;  // sign of the angular velocity, (0,0,0) for none
};

void PrintTo(const ImpulseCase& c, std::ostream* os) { *os << c.name; }

class ImpulseAtPointTest : public RigidbodyTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(ImpulseAtPointTest, SpinsOnlyWhenOffCentre) {
  const ImpulseCase& c = GetParam();
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, /*gravity=*/false);
  rb->AddImpulseAtPosition({1, 0, 0}, c.pointOffset);
  EXPECT_EQ(rb->angularVelocity(), glm::vec3(0)) << "an impulse acts at the next step, not at once";
  Steps(1);
  // A unit cube of mass 1 has inertia 1/6 about each axis: one unit of angular impulse per
  // unit of lever arm gives 6 rad/s.
  ExpectVecNear(rb->angularVelocity(), c.expectedSpinAxis * 6.0f, 1e-3f);
  ExpectVecNear(rb->velocity(), {1, 0, 0}, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Points, ImpulseAtPointTest,
                         ::testing::Values(ImpulseCase{"AtCentre", {0, 0, 0}, {0, 0, 0}},
                                           ImpulseCase{"Above", {0, 1, 0}, {0, 0, -1}},
                                           ImpulseCase{"Below", {0, -1, 0}, {0, 0, 1}},
                                           ImpulseCase{"InFront", {0, 0, 1}, {0, 1, 0}},
                                           ImpulseCase{"AlongTheLine", {-3, 0, 0}, {0, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, AnImpulseAtTheNodeOriginSpinsABodyWhoseBoxIsOffset) {
  // The shattered segment's case: its node sits at the ring's centre, its box out on the rim.
  Rigidbody* rb = MakeBody("Segment", {0, 0, 0}, /*gravity=*/false);
  rb->SetBoxCenter({0, 1, 0});
  ExpectVecNear(rb->worldCenterOfMass(), {0, 1, 0}, 1e-6f);
  rb->AddImpulseAtPosition({1, 0, 0}, rb->node()->position());
  Steps(1);
  EXPECT_GT(glm::length(rb->angularVelocity()), 1.0f);
}

TEST_F(RigidbodyTest, TorqueForOneStepChangesAngularVelocityOnce) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, /*gravity=*/false);
  rb->AddTorque({-3, 0, 0}, ForceMode::Force);
  Steps(1);
  const float afterOne = rb->angularVelocity().x;
  // Δω = τ·dt / I with I = 1/6.
  EXPECT_NEAR(afterOne, -3.0f * counter.lastDt * 6.0f, 1e-4f);
  Steps(5);
  EXPECT_FLOAT_EQ(rb->angularVelocity().x, afterOne);
}

TEST_F(RigidbodyTest, TorqueAsImpulseIsTheWholeChangeAtOnce) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, /*gravity=*/false);
  rb->AddTorque({0, 0.5f, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().y, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, SpinIsClampedToTheMaximumAngularVelocity) {
  Rigidbody* rb = MakeBody("Box", {0, 0, 0}, /*gravity=*/false);
  rb->AddTorque({0, 100, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), Rigidbody::kDefaultMaxAngularVelocity, 1e-4f);
}

TEST_F(RigidbodyTest, NodeFollowsTheBodyPositionAndRotation) {
  Rigidbody* rb = MakeBody("Mover", {1, 0, 0}, /*gravity=*/false);
  rb->SetVelocity({0, 0, 2});
  rb->SetAngularVelocity({0, 1, 0});
  constexpr int kSteps = 20;
  Steps(kSteps);
  const float t = kSteps * counter.lastDt;
  ExpectVecNear(rb->node()->position(), {1, 0, 2 * t}, 1e-4f);
  const glm::quat expected = glm::angleAxis(t, glm::vec3(0, 1, 0));
  EXPECT_NEAR(std::abs(glm::dot(rb->node()->rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, BodyStartsFromTheNodesRotationAndKeepsAnOffsetBoxInPlace) {
  Node* n = world.CreateNode("Turned");
  n->SetPosition({0, 0, 0});
  n->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  auto* rb = n->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetBoxCenter({1, 0, 0});
  // Local +x is world +y after the quarter turn about z.
  ExpectVecNear(rb->worldCenterOfMass(), {0, 1, 0}, 1e-5f);
  Steps(3);
  ExpectVecNear(n->position(), {0, 0, 0}, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(n->rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)))),
              1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, MovingTheNodeCarriesTheBodyAlong) {
  Rigidbody* rb = MakeBody("Teleported", {0, 0, 0}, /*gravity=*/false);
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  rb->node()->SetPosition({10, 5, 0});
  Steps(1);
  ExpectVecNear(rb->node()->position(), {10 + counter.lastDt, 5, 0}, 1e-4f);
  EXPECT_EQ(rb->velocity(), glm::vec3(1, 0, 0));
}

struct FilterCase {
  const char* name;
  bool firstDebris;
  bool secondDebris;
  bool pushedApart;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class DebrisFilterTest : public RigidbodyTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DebrisFilterTest, OverlappingBodiesPushApartUnlessDebrisIsInvolved) {
  const FilterCase& c = GetParam();
  Rigidbody* a = MakeBody("A", {0, 0, 0}, /*gravity=*/false);
  Rigidbody* b = MakeBody("B", {0.5f, 0, 0}, /*gravity=*/false);
  a->SetCollisionGroupDebris(c.firstDebris);
  b->SetCollisionGroupDebris(c.secondDebris);
  Steps(1);
  // Once apart the pair leaves the broadphase again, so it is counted on the first step.
  EXPECT_EQ(PhysicsWorld::Get(world).overlappingPairCount(), c.pushedApart ? 1u : 0u);
  Steps(9);
  const float gap = b->node()->position().x - a->node()->position().x;
  if (c.pushedApart) {
    EXPECT_GT(gap, 0.6f);
  } else {
    EXPECT_FLOAT_EQ(gap, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, DebrisFilterTest,
                         ::testing::Values(FilterCase{"BothSolid", false, false, true},
                                           FilterCase{"BothDebris", true, true, false},
                                           FilterCase{"DebrisAndSolid", true, false, false},
                                           FilterCase{"SolidAndDebris", false, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, DebrisFlagChangedWhileSimulatedTakesHold) {
  Rigidbody* a = MakeBody("A", {0, 0, 0}, /*gravity=*/false);
  Rigidbody* b = MakeBody("B", {0.5f, 0, 0}, /*gravity=*/false);
  Steps(1);
  ASSERT_EQ(PhysicsWorld::Get(world).overlappingPairCount(), 1u);
  a->SetCollisionGroupDebris(true);
  b->SetCollisionGroupDebris(true);
  Steps(1);
  EXPECT_EQ(PhysicsWorld::Get(world).overlappingPairCount(), 0u);
}

TEST_F(RigidbodyTest, DestroyingTheNodeRemovesTheBody) {
  Rigidbody* rb = MakeBody("Doomed", {0, 0, 0});
  Rigidbody* other = MakeBody("Other", {5, 0, 0});
  PhysicsWorld& physics = PhysicsWorld::Get(world);
  ASSERT_EQ(physics.bodyCount(), 2u);
  world.Destroy(rb->node());
  EXPECT_EQ(physics.bodyCount(), 2u) << "a deferred destroy waits for the end of the frame";
  Steps(1);
  EXPECT_EQ(physics.bodyCount(), 1u);
  world.DestroyImmediate(other->node());
  EXPECT_EQ(physics.bodyCount(), 0u);
  Steps(1);
}

TEST_F(RigidbodyTest, DeactivationTakesTheBodyOutAndReactivationPutsItBack) {
  Rigidbody* rb = MakeBody("Blinking", {0, 0, 0});
  PhysicsWorld& physics = PhysicsWorld::Get(world);
  rb->node()->SetActive(false);
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_FALSE(rb->isSimulated());
  Steps(5);
  EXPECT_EQ(rb->node()->position(), glm::vec3(0)) << "an inactive body does not fall";
  rb->node()->SetActive(true);
  EXPECT_EQ(physics.bodyCount(), 1u);
  Steps(5);
  EXPECT_LT(rb->node()->position().y, 0.0f);
}

TEST_F(RigidbodyTest, ASleepingBodyWakesWhenPushed) {
  Rigidbody* rb = MakeBody("Resting", {0, 0, 0}, /*gravity=*/false);
  // Bullet puts a still body to sleep after two seconds.
  Steps(150);
  ASSERT_FALSE(rb->isAwake());
  rb->SetVelocity({0, 1, 0});
  EXPECT_TRUE(rb->isAwake());
  Steps(5);
  EXPECT_GT(rb->node()->position().y, 0.05f);

  Steps(150);
  rb->SetVelocity({0, 0, 0});
  Steps(150);
  ASSERT_FALSE(rb->isAwake());
  rb->AddImpulseAtPosition({1, 0, 0}, rb->worldCenterOfMass());
  Steps(5);
  EXPECT_GT(rb->node()->position().x, 0.05f);
}

TEST_F(RigidbodyTest, InstantiateCopiesSettingsNotMotion) {
  auto original = Node::CreateDetached("Template");
  auto* rb = original->AddComponent<Rigidbody>();
  rb->SetMass(3.0f);
  rb->SetUseGravity(false);
  rb->SetCollisionGroupDebris(true);
  rb->SetBoxHalfExtents({1, 2, 3});
  rb->SetVelocity({4, 0, 0});
  Node* copy = world.Instantiate(*original);
  auto* copied = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->mass(), 3.0f);
  EXPECT_FALSE(copied->useGravity());
  EXPECT_TRUE(copied->isDebris());
  EXPECT_EQ(copied->boxHalfExtents(), glm::vec3(1, 2, 3));
  EXPECT_EQ(copied->velocity(), glm::vec3(0));
  EXPECT_TRUE(copied->isSimulated());
}

TEST_F(RigidbodyTest, NonPositiveMassIsRefusedWithAWarning) {
  std::vector<std::string> warnings;
  engine::log::SetSink([&](engine::log::Level level, std::string_view message) {
    if (level == engine::log::Level::Warn) warnings.emplace_back(message);
  });
  Rigidbody* rb = MakeBody("Box", {0, 0, 0});
  rb->SetMass(0.0f);
  rb->SetMass(-2.0f);
  engine::log::SetSink({});
  EXPECT_EQ(rb->mass(), Rigidbody::kDefaultMass);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("'Box'"), std::string::npos) << warnings[0];
}

TEST_F(RigidbodyTest, MassScalesTheResponseToAnImpulse) {
  Rigidbody* rb = MakeBody("Heavy", {0, 0, 0}, /*gravity=*/false);
  rb->SetMass(4.0f);
  rb->AddForce({8, 0, 0}, ForceMode::Impulse);
  Steps(1);
  ExpectVecNear(rb->velocity(), {2, 0, 0}, 1e-5f);
}

TEST(PhysicsWorldTest, OneWorldOnePhysicsCreatedOnFirstUse) {
  engine::World world;
  EXPECT_EQ(PhysicsWorld::Find(world), nullptr);
  PhysicsWorld& a = PhysicsWorld::Get(world);
  EXPECT_EQ(&PhysicsWorld::Get(world), &a);
  EXPECT_EQ(PhysicsWorld::Find(world), &a);
  EXPECT_EQ(a.gravity(), PhysicsWorld::kDefaultGravity);
}

TEST(PhysicsWorldTest, SurvivesASceneChange) {
  engine::World world;
  world.RegisterScene("Next", [](engine::World& w) { w.CreateNode("Scenery"); });
  Node* n = world.CreateNode("SceneBody");
  n->AddComponent<Rigidbody>();
  PhysicsWorld* physics = &PhysicsWorld::Get(world);
  ASSERT_EQ(physics->bodyCount(), 1u);
  world.LoadScene("Next");
  world.Frame(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(PhysicsWorld::Find(world), physics);
  EXPECT_EQ(physics->bodyCount(), 0u);
}

TEST(PhysicsWorldTest, IsGoneWithItsWorldWhateverTheOrderOfTeardown) {
  auto world = std::make_unique<engine::World>();
  // A body on a root created before the physics and one created after it.
  world->CreateNode("Early")->AddComponent<Rigidbody>();
  PhysicsWorld::Get(*world);
  world->CreateNode("Late")->AddComponent<Rigidbody>();
  world->Frame(engine::Time::kFixedDeltaTime);
  const std::size_t live = PhysicsWorld::LiveCount();
  world.reset();
  EXPECT_EQ(PhysicsWorld::LiveCount(), live - 1);
}

// ---- the body pool and the shared shapes ----

struct Motion {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 velocity;
  glm::vec3 spin;
  bool operator==(const Motion&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Motion& m) {
  return os << "{" << m.position.x << "," << m.position.y << "," << m.position.z << " | " << m.rotation.w
            << "," << m.rotation.x << "," << m.rotation.y << "," << m.rotation.z << " | " << m.velocity.y
            << " | " << m.spin.x << "}";
}

// A shard as the game throws one: an offset box on a turned node, debris, an impulse off its
// centre, a torque for one step and a set velocity; then `steps` fixed steps.
Rigidbody* ThrowShard(engine::World& world, bool withBoxUpFront) {
  Node* n = world.CreateNode("Shard");
  n->SetPosition({0.0f, 3.0f, 0.0f});
  n->SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  const Rigidbody::Box box{{0.9f, 0.25f, 0.6f}, {1.4f, 0.0f, 0.3f}};
  Rigidbody* rb = nullptr;
  if (withBoxUpFront) {
    rb = n->AddComponent<Rigidbody>(box, /*debris=*/true);
  } else {
    rb = n->AddComponent<Rigidbody>();
    rb->SetBoxHalfExtents(box.halfExtents);
    rb->SetBoxCenter(box.center);
    rb->SetCollisionGroupDebris(true);
  }
  rb->AddImpulseAtPosition(glm::normalize(glm::vec3(1, 1.5f, 0)) * 37.0f, {0, 3, 0});
  rb->AddTorque({-60, 0, 0});
  rb->SetVelocity({0, -5, 0});
  return rb;
}

std::vector<Motion> Fly(engine::World& world, Rigidbody* rb, int steps) {
  std::vector<Motion> out;
  for (int i = 0; i < steps; ++i) {
    world.Frame(engine::Time::kFixedDeltaTime);
    out.push_back({rb->node()->position(), rb->node()->rotation(), rb->velocity(), rb->angularVelocity()});
  }
  return out;
}

TEST(BodyPoolTest, ABodyOutOfThePoolMovesBitForBitAsAFreshOne) {
  std::vector<Motion> fresh;
  {
    engine::World world;
    fresh = Fly(world, ThrowShard(world, true), 90);
  }
  engine::World world;
  PhysicsWorld& physics = PhysicsWorld::Get(world);
  // A first life that leaves as much behind as a body can: put to sleep, turned solid, moved
  // by hand, a push queued but never stepped, then destroyed with its node.
  Rigidbody* old = ThrowShard(world, true);
  Fly(world, old, 1);
  old->SetUseGravity(false);
  old->SetVelocity({0, 0, 0});
  old->SetAngularVelocity({0, 0, 0});
  Fly(world, old, 150);
  ASSERT_FALSE(old->isAwake());
  old->SetCollisionGroupDebris(false);
  old->node()->SetPosition({7, -2, 1});
  old->AddForce({3, 3, 3});
  world.DestroyImmediate(old->node());
  ASSERT_EQ(physics.pooledBodyCount(), 1u);
  ASSERT_EQ(physics.bodiesMade(), 1u);

  Rigidbody* reused = ThrowShard(world, true);
  EXPECT_EQ(physics.bodiesMade(), 1u) << "the pooled body is taken, not a new one";
  EXPECT_EQ(physics.pooledBodyCount(), 0u);
  EXPECT_EQ(Fly(world, reused, 90), fresh) << "same fall, same spin from the same push";
}

TEST(BodyPoolTest, ABoxGivenUpFrontMakesTheBodyTheShapeSettersWouldHaveMade) {
  // The box given at construction builds the shape once; setting it afterwards rebuilds the
  // body twice, and each rebuild reads the body's turn back out of Bullet's matrix, which
  // rounds in the last bits. So the two agree to rounding, not bit for bit.
  engine::World a;
  engine::World b;
  const std::vector<Motion> once = Fly(a, ThrowShard(a, true), 90);
  const std::vector<Motion> twice = Fly(b, ThrowShard(b, false), 90);
  ASSERT_EQ(once.size(), twice.size());
  for (std::size_t i = 0; i < once.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(once[i].position, twice[i].position, 1e-4f);
    EXPECT_NEAR(glm::abs(glm::dot(once[i].rotation, twice[i].rotation)), 1.0f, 1e-5f);
    ExpectVecNear(once[i].velocity, twice[i].velocity, 1e-4f);
    ExpectVecNear(once[i].spin, twice[i].spin, 1e-4f);
  }
}

TEST(BodyPoolTest, ThePoolGrowsWhenEmptyAndBodiesOfOneSizeShareOneShape) {
  engine::World world;
  PhysicsWorld& physics = PhysicsWorld::Get(world);
  std::vector<Rigidbody*> shards;
  for (int i = 0; i < 3; ++i) shards.push_back(ThrowShard(world, true));
  EXPECT_EQ(physics.bodiesMade(), 3u);
  EXPECT_EQ(physics.boxShapeCount(), 1u);
  world.Frame(engine::Time::kFixedDeltaTime);

  // Deferred destroy: the bodies leave the simulation for the pool at the end of the frame.
  world.Destroy(shards[0]->node());
  world.Destroy(shards[1]->node());
  EXPECT_EQ(physics.pooledBodyCount(), 0u);
  world.Frame(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(physics.pooledBodyCount(), 2u);

  for (int i = 0; i < 3; ++i) ThrowShard(world, true);
  EXPECT_EQ(physics.bodiesMade(), 4u) << "two from the pool, then one new";
  EXPECT_EQ(physics.pooledBodyCount(), 0u);
  EXPECT_EQ(physics.bodyCount(), 4u);

  // An inactive body (out of the simulation, body kept) also goes back when its node goes.
  Node* parked = world.CreateNode("Parked");
  parked->AddComponent<Rigidbody>(Rigidbody::Box{{2, 2, 2}, {0, 0, 0}});
  parked->SetActive(false);
  EXPECT_EQ(physics.boxShapeCount(), 2u);
  world.DestroyImmediate(parked);
  EXPECT_EQ(physics.pooledBodyCount(), 1u);
  world.Frame(engine::Time::kFixedDeltaTime);
}

TEST(BodyPoolTest, ASecondShardsWholeLifeTakesNothingNewFromTheHeap) {
  // The component, the body, the shape lookup and Bullet's proxy and tree nodes all come from
  // pools or the recycler: once one shard has come and gone, the next one reuses its blocks.
  if (!engine::recycler::Recycling()) GTEST_SKIP() << "a sanitizer build keeps no blocks";
  engine::World world;
  Node* ring = world.CreateNode("Ring");
  const auto life = [&] {
    Node* n = world.CreateNode("Shard", ring);
    n->AddComponent<Rigidbody>(Rigidbody::Box{{0.9f, 0.25f, 0.6f}, {1.4f, 0.0f, 0.3f}}, /*debris=*/true);
    Fly(world, n->GetComponent<Rigidbody>(), 3);
    world.Destroy(n);
    world.Frame(engine::Time::kFixedDeltaTime);
  };
  life();
  life();
  const auto before = engine::recycler::ThreadStats();
  life();
  const auto after = engine::recycler::ThreadStats();
  EXPECT_EQ(after.fromHeap, before.fromHeap);
  // The component and Bullet's broadphase proxy were served again (the body comes from the
  // physics world's pool, and Bullet's tree keeps a spare node of its own).
  EXPECT_GE(after.reused - before.reused, 2u);
}

// Two runs with the same pushes end bit for bit in the same place.
glm::vec3 RunScriptedShatter() {
  engine::World world;
  Node* n = world.CreateNode("Segment");
  n->SetPosition({1.5f, 3, 0});
  auto* rb = n->AddComponent<Rigidbody>();
  rb->SetCollisionGroupDebris(true);
  rb->AddImpulseAtPosition(glm::normalize(glm::vec3(1, 1.5f, 0)) * 37.0f, {0, 3, 0});
  rb->AddTorque({-60, 0, 0});
  rb->SetVelocity({0, -5, 0});
  for (int i = 0; i < 50; ++i) world.Frame(engine::Time::kFixedDeltaTime);
  return n->position();
}

TEST(PhysicsWorldTest, RunsAreDeterministic) { EXPECT_EQ(RunScriptedShatter(), RunScriptedShatter()); }

}  // namespace
