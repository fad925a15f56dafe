#include "game/level/stack_part_controller.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"

void StackPartController::OnEnable() {
  if (!meshRenderer) meshRenderer = node()->GetComponent<engine::MeshRenderer>();
}

void StackPartController::RemapReferences(const engine::Remap& remap) {
  // A copied ring's segments must show their own meshes, not the template's.
  if (meshRenderer) meshRenderer = remap(meshRenderer);
  rigid_ = nullptr;
}

void StackPartController::SetMaterial(const engine::MaterialPtr& material) {
  if (!meshRenderer) {
    engine::log::Error("segment '{}' has no mesh renderer to take a material", node()->path());
    return;
  }
  meshRenderer->SetSharedMaterial(material);
}

glm::vec3 StackPartController::GetCenterMeshPosition() const {
  if (!meshRenderer) return node()->position();
  return meshRenderer->bounds().center();
}

void StackPartController::Shatter() {
  if (rigid_) {
    engine::log::Warn("segment '{}' was shattered twice; the second call does nothing", node()->path());
    return;
  }
  // The body is the segment's own box, which sits off the node's origin (segments share the
  // ring's centre as their origin), so the impulse at the ring's centre also spins it.
  // Fragments must not knock each other about, nor anything else that moves.
  engine::Rigidbody::Box box;
  if (meshRenderer && meshRenderer->mesh()) {
    const engine::Bounds& local = meshRenderer->mesh()->bounds();
    box.halfExtents = local.extents();
    box.center = local.center();
  }
  rigid_ = node()->AddComponent<engine::Rigidbody>(box, /*debris=*/true);

  const engine::Node* ring = node()->parent();
  const glm::vec3 p = ring ? ring->position() : node()->position();
  const glm::vec3 c = GetCenterMeshPosition();
  // World x only, whatever the ring's turn: each fragment leaves towards the side it is on.
  const glm::vec3 side = (p.x - c.x < 0.0f) ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
  const glm::vec3 d = glm::normalize(side + glm::vec3(0.0f, kShatterUpward, 0.0f));
  const float f = engine::Random::Range(kMinShatterImpulse, kMaxShatterImpulse);
  const float tau = engine::Random::Range(kMinShatterTorque, kMaxShatterTorque);
  rigid_->AddImpulseAtPosition(d * f, p);
  rigid_->AddTorque(glm::vec3(-tau, 0.0f, 0.0f), engine::ForceMode::Force);
  rigid_->SetVelocity(kShatterVelocity);
}
