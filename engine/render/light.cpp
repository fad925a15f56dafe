/*
 * Keeps a light in the render registry only between enabling and disabling or destruction, and
 * takes its direction from its node.
 */
#include "engine/render/light.h"

#include "engine/core/node.h"

namespace engine {

Light::~Light() { RenderRegistry::Get().lights.Remove(slot_); }

glm::vec3 Light::direction() const {
  if (!node()) return {0.0f, 0.0f, 1.0f};
  return glm::normalize(node()->forward());
}

void Light::OnEnable() { RenderRegistry::Get().lights.Add(this, slot_); }

void Light::OnDisable() { RenderRegistry::Get().lights.Remove(slot_); }

}  // namespace engine
