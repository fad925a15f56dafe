#pragma once
// Camera: looks along its node's forward axis (+z) with y up, through a vertical field of
// view in degrees. Active cameras draw in order of `depth`; each clears first as its
// clearFlags say (the gradient background material, a colour, depth only, or nothing).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/texture.h"

namespace engine {

enum class CameraClear : uint8_t { Background, SolidColor, DepthOnly, Nothing };

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Behaviour<Camera> {
 public:
  Camera() = default;
  Camera(const Camera& other) = default;
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;
  CameraClear clearFlags = CameraClear::Background;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Drawn behind everything with CameraClear::Background ("Skybox/Gradient"); without one the
  // camera clears to backgroundColor.
  MaterialPtr backgroundMaterial;
  // Part of the window this camera draws into, from 0 to 1, origin bottom-left.
  glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
  // Draws into this render target (Texture::RenderTarget) instead of the window; the
  // viewport rectangle is then a share of the texture. Such a camera is never main(). While
  // the camera is switched off the target holds no GPU storage (and no picture).
  TexturePtr targetTexture;

  // The camera with the lowest depth among the active ones that draw into the window;
  // nullptr when none is.
  static Camera* main();

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float aspect) const;
  // Window pixels (origin top-left) and the distance in front of the camera; z < 0 is behind.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const;
  Ray ScreenPointToRay(glm::vec2 screenPoint, glm::ivec2 screenSize) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  RegistrySlot slot_;
};

}  // namespace engine
