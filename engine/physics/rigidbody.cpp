#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Bullet keeps a collision margin inside every box; a box thinner than that margin inverts.
constexpr float kMinHalfExtent = 0.05f;

bool IsZero(const glm::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour<Rigidbody>(other),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      debris_(other.debris_),
      halfExtents_(other.halfExtents_),
      boxCenter_(other.boxCenter_),
      maxAngularVelocity_(other.maxAngularVelocity_) {}

Rigidbody::Rigidbody() = default;

Rigidbody::Rigidbody(const Box& box, bool debris)
    : debris_(debris), halfExtents_(glm::abs(box.halfExtents)), boxCenter_(box.center) {}

Rigidbody::~Rigidbody() { FreeBody(); }

// ---- lifecycle ----

void Rigidbody::OnEnable() {
  World* w = world();
  if (!w) return;
  PhysicsWorld& physics = PhysicsWorld::Get(*w);
  if (!body_) {
    EnsureBody(physics);
  } else {
    // The node may have been moved while the body was out of the simulation.
    PlaceBodyAtNode();
  }
  physics_ = &physics;
  physics_->AddBody(*this, *body_, filterGroup(), filterMask());
  ApplyGravity();
  syncedVersion_ = node()->transformVersion();
  Wake();
}

void Rigidbody::OnDisable() {
  if (physics_ && body_) physics_->RemoveBody(*this, *body_);
  physics_ = nullptr;
  // A push queued while enabled must not fire whenever the body comes back.
  pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = glm::vec3(0.0f);
}

void Rigidbody::OnDestroy() { FreeBody(); }

void Rigidbody::DetachFromPhysics() {
  if (physics_ && body_) physics_->RemoveBody(*this, *body_);
  physics_ = nullptr;
}

void Rigidbody::FreeBody() {
  DetachFromPhysics();
  if (body_) {
    velocity_ = ToGlm(body_->getLinearVelocity());
    angularVelocity_ = ToGlm(body_->getAngularVelocity());
  }
  if (body_) {
    // Back to the pool of the world it lived in, while that world is still there.
    World* w = world();
    PhysicsWorld* home = w ? PhysicsWorld::Find(*w) : nullptr;
    if (home) {
      home->ReturnBody(std::move(body_));
    } else {
      body_.reset();
    }
  }
  shape_.reset();
}

void Rigidbody::EnsureBody(PhysicsWorld& physics) {
  if (body_) return;
  const glm::vec3 scale = glm::abs(node()->lossyScale());
  shape_ = physics.BoxShape(glm::max(halfExtents_ * scale, glm::vec3(kMinHalfExtent)));
  scaledCenter_ = boxCenter_ * scale;
  body_ = physics.TakeBody(mass_, *shape_);
  PlaceBodyAtNode();
  body_->setLinearVelocity(ToBt(velocity_));
  body_->setAngularVelocity(ToBt(angularVelocity_));
}

void Rigidbody::PlaceBodyAtNode() {
  const glm::quat r = node()->rotation();
  body_->setCenterOfMassTransform(btTransform(ToBt(r), ToBt(node()->position() + r * scaledCenter_)));
}

template <class Fn>
void Rigidbody::Rebuild(Fn&& change) {
  // Bullet caches the shape's bounds and the filter in the broadphase proxy: the body has to
  // leave the simulation and come back for a change to take hold.
  PhysicsWorld* physics = physics_;
  if (physics) physics->RemoveBody(*this, *body_);
  change();
  if (physics) {
    physics->AddBody(*this, *body_, filterGroup(), filterMask());
    ApplyGravity();
  }
}

void Rigidbody::ApplyShape() {
  // Keep the node where it is; only the box (and with it the centre of mass) moves.
  const btTransform& t = body_->getCenterOfMassTransform();
  const glm::quat r = ToGlm(t.getRotation());
  const glm::vec3 nodePosition = ToGlm(t.getOrigin()) - r * scaledCenter_;
  const glm::vec3 scale = glm::abs(node()->lossyScale());
  const glm::vec3 halfExtents = glm::max(halfExtents_ * scale, glm::vec3(kMinHalfExtent));
  World* w = world();
  std::shared_ptr<btBoxShape> shape =
      w ? PhysicsWorld::Get(*w).BoxShape(halfExtents) : std::make_shared<btBoxShape>(ToBt(halfExtents));
  scaledCenter_ = boxCenter_ * scale;
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(static_cast<btScalar>(mass_), inertia);
  body_->setCollisionShape(shape.get());
  body_->setMassProps(static_cast<btScalar>(mass_), inertia);
  body_->setCenterOfMassTransform(btTransform(ToBt(r), ToBt(nodePosition + r * scaledCenter_)));
  shape_ = std::move(shape);
}

void Rigidbody::ApplyGravity() {
  if (!body_) return;
  if (useGravity_) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(ToBt(physics_ ? physics_->gravity() : PhysicsWorld::kDefaultGravity));
  } else {
    // Without the flag, adding the body to a world would hand it the world's gravity again.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
}

int Rigidbody::filterGroup() const {
  return debris_ ? static_cast<int>(btBroadphaseProxy::DebrisFilter)
                 : static_cast<int>(btBroadphaseProxy::DefaultFilter);
}

int Rigidbody::filterMask() const {
  // Bullet pairs two proxies only when each one's mask accepts the other's group, so debris
  // accepting nothing dynamic keeps it out of every pair with a moving body, debris included.
  return debris_ ? static_cast<int>(btBroadphaseProxy::StaticFilter)
                 : static_cast<int>(btBroadphaseProxy::AllFilter);
}

// ---- settings ----

void Rigidbody::SetMass(float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    log::Warn("Rigidbody on '{}': mass must be positive and finite, got {}; keeping {}",
              node() ? node()->name() : std::string("?"), mass, mass_);
    return;
  }
  mass_ = mass;
  if (!body_) return;
  btVector3 inertia(0, 0, 0);
  shape_->calculateLocalInertia(static_cast<btScalar>(mass_), inertia);
  body_->setMassProps(static_cast<btScalar>(mass_), inertia);
  body_->updateInertiaTensor();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  ApplyGravity();
  Wake();
}

void Rigidbody::SetBoxHalfExtents(const glm::vec3& halfExtents) {
  halfExtents_ = glm::abs(halfExtents);
  if (body_) Rebuild([this] { ApplyShape(); });
}

void Rigidbody::SetBoxCenter(const glm::vec3& localCenter) {
  boxCenter_ = localCenter;
  if (body_) Rebuild([this] { ApplyShape(); });
}

void Rigidbody::SetCollisionGroupDebris(bool debris) {
  if (debris_ == debris) return;
  debris_ = debris;
  if (body_) Rebuild([] {});
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
  ClampAngularVelocity();
}

// ---- motion ----

glm::vec3 Rigidbody::velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (body_) body_->setLinearVelocity(ToBt(v));
  Wake();
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  if (body_) body_->setAngularVelocity(ToBt(w));
  ClampAngularVelocity();
  Wake();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (body_) return ToGlm(body_->getCenterOfMassPosition());
  if (!node()) return boxCenter_;
  return node()->position() + node()->rotation() * (boxCenter_ * glm::abs(node()->lossyScale()));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
  }
  Wake();
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  const glm::vec3 torque = glm::cross(worldPoint - worldCenterOfMass(), force);
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      pendingTorque_ += torque;
      break;
    case ForceMode::Impulse:
      pendingImpulse_ += force;
      pendingAngularImpulse_ += torque;
      break;
  }
  Wake();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
  }
  Wake();
}

bool Rigidbody::isAwake() const { return body_ && body_->isActive(); }

void Rigidbody::Wake() {
  if (body_) body_->activate(true);
}

void Rigidbody::ClampAngularVelocity() {
  if (!body_) {
    const float len = glm::length(angularVelocity_);
    if (len > maxAngularVelocity_) angularVelocity_ *= maxAngularVelocity_ / len;
    return;
  }
  const btVector3 w = body_->getAngularVelocity();
  const btScalar len = w.length();
  const auto limit = static_cast<btScalar>(maxAngularVelocity_);
  if (len > limit) body_->setAngularVelocity(w * (limit / len));
}

// ---- stepping ----

void Rigidbody::BeforeStep() {
  if (node()->transformVersion() != syncedVersion_) {
    // Someone moved the node (or an ancestor) since the last step: the body follows.
    PlaceBodyAtNode();
    Wake();
  }
  if (!IsZero(pendingImpulse_)) body_->applyCentralImpulse(ToBt(pendingImpulse_));
  if (!IsZero(pendingAngularImpulse_)) body_->applyTorqueImpulse(ToBt(pendingAngularImpulse_));
  // Bullet integrates accumulated forces over the step and clears them after it.
  if (!IsZero(pendingForce_)) body_->applyCentralForce(ToBt(pendingForce_));
  if (!IsZero(pendingTorque_)) body_->applyTorque(ToBt(pendingTorque_));
  pendingForce_ = pendingTorque_ = pendingImpulse_ = pendingAngularImpulse_ = glm::vec3(0.0f);
  ClampAngularVelocity();
}

void Rigidbody::AfterStep() {
  ClampAngularVelocity();
  const btTransform& t = body_->getCenterOfMassTransform();
  const glm::quat r = ToGlm(t.getRotation());
  node()->SetPosition(ToGlm(t.getOrigin()) - r * scaledCenter_);
  node()->SetRotation(r);
  syncedVersion_ = node()->transformVersion();
}

}  // namespace engine
