#pragma once
// StackPartController: one segment of a ring — a child node of the ring with its own mesh,
// either normal (its group's material) or deadly (the level's shared deadly material). When
// the ring is smashed the segment becomes a free physical body thrown up and outwards; the
// ring destroys it, with itself, a second later.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

class StackPartController : public engine::Behaviour<StackPartController> {
 public:
  // Thrown outwards and this much upwards for each unit sideways (about 56 degrees up).
  static constexpr float kShatterUpward = 1.5f;
  static constexpr float kMinShatterImpulse = 30.0f;
  static constexpr float kMaxShatterImpulse = 45.0f;
  static constexpr float kMinShatterTorque = 30.0f;
  static constexpr float kMaxShatterTorque = 90.0f;
  static constexpr glm::vec3 kShatterVelocity{0.0f, -5.0f, 0.0f};

  // The segment's visible mesh; found on the segment's own node when not set.
  engine::MeshRenderer* meshRenderer = nullptr;

  bool IsDeadlyPart() const { return isDeadlyPart_; }
  void SetDeadlyPart(bool isDeadlyPart) { isDeadlyPart_ = isDeadlyPart; }
  // Shares the material (never copies it): recolouring the material recolours the segment.
  void SetMaterial(const engine::MaterialPtr& material);
  // Centre of the renderer's world bounding box; the ring measures the ball's distance to it.
  glm::vec3 GetCenterMeshPosition() const;
  // Adds the rigid body and throws the segment; once only.
  void Shatter();

  engine::Rigidbody* rigid() const { return rigid_; }

  void OnEnable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Rigidbody* rigid_ = nullptr;
  bool isDeadlyPart_ = false;
};
