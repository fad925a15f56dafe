#pragma once
// CloudController: one cloud of the sky backdrop — a sprite that crosses the sky once along a
// straight line and then switches its node off, which hands it back to the cloud pool. Made
// by the cloud manager from a template and reused for the rest of the scene.
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class SpriteRenderer;
}

class CloudController : public engine::Behaviour<CloudController> {
 public:
  // ---- authored ----
  engine::SpriteRenderer* spriteRender = nullptr;

  // The node's name up to its first "(": copies of one template share it.
  std::string_view ObjectName() const;
  // Becomes a cloud of `kind`'s kind: its name and its sprite's picture, size, colour and
  // order, as a copy of that kind would have them.
  void TakeLook(const CloudController& kind);
  // Keeps the sprite's colour and takes `amount` as its opacity.
  void SetAlpha(float amount);
  // Crosses from startPos to endPos (local positions) in movingTime seconds, then frees itself.
  void Move(const glm::vec3& startPos, const glm::vec3& endPos, float movingTime);

  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Routine CRMoving(glm::vec3 startPos, glm::vec3 endPos, float movingTime);
};
