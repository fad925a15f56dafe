#include "engine/physics/physics_world.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/recycler.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Bullet allocates a broadphase proxy and tree nodes for every body that enters the world and
// frees them when it leaves: dozens a second while shards fly. Its allocations go through the
// engine's recycler instead, so they come from free lists once play has warmed them. Set
// before the first Bullet object exists (only physics makes them), and never changed, so
// every block Bullet frees was made by the recycler.
World& WithBulletAllocator(World& world) {
  static const bool installed = [] {
    btAlignedAllocSetCustom(&recycler::Allocate, &recycler::Free);
    return true;
  }();
  static_cast<void>(installed);
  return world;
}

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, about 4 MB
// written through at start-up. Here only shards ever pair, and only with static bodies,
// which play has none of: a whole run makes no manifold at all. Small pools keep room for
// the odd contact; past them Bullet allocates each one (through the recycler) instead.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 64;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  return info;
}

// Every live physics world, so a world's one can be found from the world alone.
std::vector<PhysicsWorld*>& Registry() {
  static std::vector<PhysicsWorld*> registry;
  return registry;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get(World& world) {
  if (PhysicsWorld* existing = Find(world)) return *existing;
  auto owned = std::make_unique<PhysicsWorld>(world);
  PhysicsWorld& physics = *owned;
  world.AddOwnedSubsystem(std::move(owned));
  return physics;
}

std::size_t PhysicsWorld::LiveCount() { return Registry().size(); }

PhysicsWorld* PhysicsWorld::Find(const World& world) {
  for (PhysicsWorld* p : Registry())
    if (&p->world_ == &world) return p;
  return nullptr;
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(WithBulletAllocator(world)),
      collisionConfig_(std::make_unique<btDefaultCollisionConfiguration>(SmallPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(collisionConfig_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          collisionConfig_.get())) {
  if (Find(world)) {
    log::Error(
        "PhysicsWorld: this world already has a physics world; use PhysicsWorld::Get "
        "instead of constructing a second one");
  }
  dynamics_->setGravity(physics_detail::ToBt(gravity_));
  Registry().push_back(this);
  world_.AddSubsystem(this);
}

PhysicsWorld::~PhysicsWorld() {
  world_.RemoveSubsystem(this);
  // Bodies outliving the simulation (their nodes are torn down after it) must not reach back.
  while (!bodies_.empty()) bodies_.back()->DetachFromPhysics();
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(physics_detail::ToBt(g));
  // Bullet copies the world's gravity into each body when it is added; refresh the others.
  for (Rigidbody* rb : bodies_) rb->ApplyGravity();
}

void PhysicsWorld::OnFixedStep(float dt) {
  if (dt <= 0.0f) return;
  for (Rigidbody* rb : bodies_) rb->BeforeStep();
  // Exactly one step of exactly dt: the world's own accumulator already made the step fixed,
  // and Bullet's interpolation would only blur what the game logic reads back.
  dynamics_->stepSimulation(static_cast<btScalar>(dt), 0);
  for (Rigidbody* rb : bodies_) rb->AfterStep();
}

std::size_t PhysicsWorld::overlappingPairCount() const {
  return static_cast<std::size_t>(broadphase_->getOverlappingPairCache()->getNumOverlappingPairs());
}

std::shared_ptr<btBoxShape> PhysicsWorld::BoxShape(const glm::vec3& halfExtents) {
  std::shared_ptr<btBoxShape>& shape = shapes_[{halfExtents.x, halfExtents.y, halfExtents.z}];
  if (!shape) shape = std::make_shared<btBoxShape>(physics_detail::ToBt(halfExtents));
  return shape;
}

std::unique_ptr<btRigidBody> PhysicsWorld::TakeBody(float mass, btBoxShape& shape) {
  btVector3 inertia(0, 0, 0);
  shape.calculateLocalInertia(static_cast<btScalar>(mass), inertia);
  // No motion state: the body is stepped exactly once per fixed step and read back directly.
  const btRigidBody::btRigidBodyConstructionInfo info(static_cast<btScalar>(mass), nullptr, &shape, inertia);
  if (pool_.empty()) {
    ++bodiesMade_;
    return std::make_unique<btRigidBody>(info);
  }
  btRigidBody* body = pool_.back().release();
  pool_.pop_back();
  // Bullet keeps dozens of fields of motion, sleep, island and solver state in a body; running
  // the constructor again is the one reset that cannot miss any of them.
  body->~btRigidBody();
  return std::unique_ptr<btRigidBody>(new (body) btRigidBody(info));
}

void PhysicsWorld::ReturnBody(std::unique_ptr<btRigidBody> body) {
  if (!body) return;
  if (body->getBroadphaseHandle()) {
    log::Error("PhysicsWorld: a body still in the simulation was handed back; it leaves it first");
    dynamics_->removeRigidBody(body.get());
  }
  pool_.push_back(std::move(body));
}

void PhysicsWorld::AddBody(Rigidbody& rb, btRigidBody& body, int group, int mask) {
  dynamics_->addRigidBody(&body, group, mask);
  rb.physicsIndex_ = bodies_.size();
  bodies_.push_back(&rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, btRigidBody& body) {
  dynamics_->removeRigidBody(&body);
  const std::size_t i = rb.physicsIndex_;
  if (i >= bodies_.size() || bodies_[i] != &rb) {
    log::Error("PhysicsWorld: a rigid body on '{}' was not registered; its bookkeeping is broken",
               rb.node() ? rb.node()->name() : std::string("?"));
    return;
  }
  bodies_[i] = bodies_.back();
  bodies_[i]->physicsIndex_ = i;
  bodies_.pop_back();
}

}  // namespace engine
