#pragma once
// Light: the directional "sun". It shines along its node's forward axis (+z) with a colour
// and an intensity; the renderer uses the brightest active one. Ambient light is part of the
// renderer's settings, not a light.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/render_registry.h"

namespace engine {

class Light : public Behaviour<Light> {
 public:
  Light() = default;
  Light(const Light& other) = default;
  ~Light() override;

  glm::vec3 color{1.0f, 0.96f, 0.9f};
  float intensity = 0.85f;

  // The way the light travels (unit length), in world space.
  glm::vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  RegistrySlot slot_;
};

}  // namespace engine
