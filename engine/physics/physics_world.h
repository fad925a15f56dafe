#pragma once
// PhysicsWorld: the Bullet dynamics world of one engine::World, stepped once per fixed step
// (never sub-stepped or interpolated, so a run with the same inputs moves every body the same
// way). Created on first use by PhysicsWorld::Get and destroyed with its world; rigid bodies
// register themselves while they are enabled and are written back into their nodes after
// every step.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"

class btBoxShape;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Rigidbody;

class PhysicsWorld : public Subsystem {
 public:
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  // The physics of `world`, created and registered with it on first use. It lives until the
  // world is destroyed (the world owns it, see World::AddOwnedSubsystem).
  static PhysicsWorld& Get(World& world);
  // The physics of `world` if it has been created, else nullptr.
  static PhysicsWorld* Find(const World& world);
  // How many physics worlds exist in the process (each is gone with its world).
  static std::size_t LiveCount();

  // Registers with `world` for its fixed steps. Prefer Get(); constructing one directly is for
  // owners that manage its lifetime themselves. One per world.
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& world() const { return world_; }

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);

  // One Bullet step of exactly `dt`: queued forces and impulses are applied first, then the
  // step runs, then every body's pose is written into its node.
  void OnFixedStep(float dt) override;

  // Bodies currently in the simulation (enabled rigid bodies).
  std::size_t bodyCount() const { return bodies_.size(); }
  // Pairs of bodies whose bounds overlap in the broadphase after their collision filters;
  // debris never appears in a pair.
  std::size_t overlappingPairCount() const;

  // ---- what bodies are made of ----
  // The box shape of these half extents (already scaled), built the first time a body of this
  // size asks and shared by every body of it from then on.
  std::shared_ptr<btBoxShape> BoxShape(const glm::vec3& halfExtents);
  // A body, fresh or out of the pool. A pooled body is made again in its own storage (its
  // constructor runs anew), so nothing of its last life carries over: pose, velocities,
  // forces, sleep state, island and solver state, flags are exactly a fresh body's.
  std::unique_ptr<btRigidBody> TakeBody(float mass, btBoxShape& shape);
  // A body out of the simulation, kept for the next TakeBody.
  void ReturnBody(std::unique_ptr<btRigidBody> body);
  // Bodies made from the heap so far, and bodies waiting in the pool now.
  std::size_t bodiesMade() const { return bodiesMade_; }
  std::size_t pooledBodyCount() const { return pool_.size(); }
  std::size_t boxShapeCount() const { return shapes_.size(); }

 private:
  friend class Rigidbody;
  // Called by Rigidbody when it is enabled / disabled. `body` stays owned by the component.
  void AddBody(Rigidbody& rb, btRigidBody& body, int group, int mask);
  void RemoveBody(Rigidbody& rb, btRigidBody& body);

  World& world_;
  glm::vec3 gravity_ = kDefaultGravity;
  // Declared in construction order; destroyed in reverse, the dynamics world first.
  std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::vector<Rigidbody*> bodies_;
  // Exact sizes: a shard's box comes from its mesh bounds, the same floats every time.
  std::map<std::array<float, 3>, std::shared_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> pool_;
  std::size_t bodiesMade_ = 0;
};

}  // namespace engine
