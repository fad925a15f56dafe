#pragma once
// PhysicsWorld: the Bullet dynamics world of one engine::World, stepped once per fixed step
// (never sub-stepped or interpolated, so a run with the same inputs moves every body the same
// way). Created on first use by PhysicsWorld::Get and destroyed with its world; rigid bodies
// register themselves while they are enabled and are written back into their nodes after
// every step.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"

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
};

}  // namespace engine
