#pragma once
// Rigidbody: makes its node a free Bullet body with a box shape. The body exists while the
// component is enabled and active (created from the node's world pose, kept across a disable,
// freed on destroy); after every physics step its pose is written into the node, and a node
// moved by anything else since the last step carries its body along (a teleport that keeps
// the velocities).
//
// Bodies come from the physics world's pool and go back to it when they are freed; shapes of
// one size are built once and shared (see PhysicsWorld).
//
// Forces, torques and impulses are queued and act at the next physics step; velocities are set
// at once. So velocity() read right after an impulse and a SetVelocity returns what was set,
// and the impulse adds to it when the step runs.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

class btBoxShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;

enum class ForceMode : uint8_t {
  Force,    // acts over the next physics step (newtons, newton-metres)
  Impulse,  // an instantaneous change of momentum at the next step
};

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  static constexpr float kDefaultMass = 1.0f;
  // A unit cube, the size of a default primitive.
  static constexpr glm::vec3 kDefaultBoxHalfExtents{0.5f};
  // Spin beyond this only strobes at the fixed step; it is what a freely flung object of
  // about a unit's size is allowed before it is clamped (radians per second).
  static constexpr float kDefaultMaxAngularVelocity = 7.0f;

  // The box a body is made with, so the shape is built once (not a unit box rebuilt twice).
  struct Box {
    glm::vec3 halfExtents = kDefaultBoxHalfExtents;
    glm::vec3 center{0.0f};
  };

  Rigidbody();
  explicit Rigidbody(const Box& box, bool debris = false);
  ~Rigidbody() override;
  // Copies the settings (mass, gravity, shape, filtering), not the body or its motion.
  Rigidbody(const Rigidbody& other);

  // ---- settings ----
  float mass() const { return mass_; }
  // A body needs a positive mass; a non-positive one is refused with a logged warning.
  void SetMass(float mass);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // The box in the node's local space (scaled by the node's scale when the body is made).
  // Its centre is also the body's centre of mass, so an impulse at the node's origin still
  // spins a body whose box is offset from it.
  glm::vec3 boxHalfExtents() const { return halfExtents_; }
  void SetBoxHalfExtents(const glm::vec3& halfExtents);
  glm::vec3 boxCenter() const { return boxCenter_; }
  void SetBoxCenter(const glm::vec3& localCenter);
  // Debris never pairs with other debris nor with any dynamic body: flying fragments cost no
  // collision work and push nothing around.
  bool isDebris() const { return debris_; }
  void SetCollisionGroupDebris(bool debris);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);

  // ---- motion ----
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  // The body's centre of mass in world space.
  glm::vec3 worldCenterOfMass() const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Off the centre of mass the push also spins the body.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddImpulseAtPosition(const glm::vec3& impulse, const glm::vec3& worldPoint) {
    AddForceAtPosition(impulse, worldPoint, ForceMode::Impulse);
  }
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // In the simulation right now (enabled and active).
  bool isSimulated() const { return physics_ != nullptr; }
  bool isAwake() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;

  // Called by the physics world around each step.
  void BeforeStep();
  void AfterStep();
  // The physics world is going away before this component: forget it.
  void DetachFromPhysics();

  void EnsureBody(PhysicsWorld& physics);
  // The body's pose from the node's world pose (keeps the velocities).
  void PlaceBodyAtNode();
  void FreeBody();
  // Removes the body from the simulation while `change` alters it, then puts it back.
  template <class Fn>
  void Rebuild(Fn&& change);
  void ApplyShape();
  void ApplyGravity();
  void ClampAngularVelocity();
  void Wake();
  int filterGroup() const;
  int filterMask() const;

  // settings
  float mass_ = kDefaultMass;
  bool useGravity_ = true;
  bool debris_ = false;
  glm::vec3 halfExtents_ = kDefaultBoxHalfExtents;
  glm::vec3 boxCenter_{0.0f};
  float maxAngularVelocity_ = kDefaultMaxAngularVelocity;

  // runtime
  std::shared_ptr<btBoxShape> shape_;  // shared by every body of this size (PhysicsWorld::BoxShape)
  std::unique_ptr<btRigidBody> body_;
  glm::vec3 scaledCenter_{0.0f};  // boxCenter_ times the node's scale when the shape was made
  PhysicsWorld* physics_ = nullptr;
  std::size_t physicsIndex_ = 0;  // position in the physics world's list, for O(1) removal
  uint32_t syncedVersion_ = 0;    // the node's transform version when we last wrote it
  // Motion set before the body exists (e.g. on a node that is not active yet).
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  // Queued for the next step.
  glm::vec3 pendingForce_{0.0f};
  glm::vec3 pendingTorque_{0.0f};
  glm::vec3 pendingImpulse_{0.0f};
  glm::vec3 pendingAngularImpulse_{0.0f};
};

}  // namespace engine
