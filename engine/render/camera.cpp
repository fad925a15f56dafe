#include "engine/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"

namespace engine {
namespace {
// The game's world looks along +z like the engine it was designed for; GL's eye space looks
// along -z. Mirroring z here (and only here) keeps +x on the viewer's right.
const glm::mat4 kEyeFromCamera = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
// Keeps a broken setting (0 or negative) from producing a singular projection.
constexpr float kMinClip = 1e-4f;
constexpr float kMinFieldOfView = 1e-3f;
constexpr float kMaxFieldOfView = 179.0f;
}  // namespace

Camera::~Camera() { RenderRegistry::Get().cameras.Remove(slot_); }

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : RenderRegistry::Get().cameras.items()) {
    if (c->targetTexture) continue;
    if (!best || c->depth < best->depth ||
        (c->depth == best->depth && c->creationSeq() < best->creationSeq()))
      best = c;
  }
  return best;
}

glm::mat4 Camera::viewMatrix() const {
  // Scale is no part of a view: build it from the world position and rotation only.
  const Node* n = node();
  if (!n) return kEyeFromCamera;
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), n->position()) * glm::mat4_cast(n->rotation());
  return kEyeFromCamera * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float nearZ = std::max(nearClip, kMinClip);
  const float farZ = std::max(farClip, nearZ * 2.0f);
  const float fov = std::clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
  return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearZ, farZ);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const {
  const glm::vec2 size{std::max(screenSize.x, 1), std::max(screenSize.y, 1)};
  const glm::vec2 rectMin{viewportRect.x * size.x, (1.0f - viewportRect.y - viewportRect.w) * size.y};
  const glm::vec2 rectSize{viewportRect.z * size.x, viewportRect.w * size.y};
  const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix(rectSize.x / rectSize.y) * eye;
  // A point on the camera's plane has no projection; nudging w keeps the result finite.
  const float w = std::abs(clip.w) > kMinClip ? clip.w : kMinClip;
  const glm::vec2 ndc{clip.x / w, clip.y / w};
  return {rectMin.x + (ndc.x * 0.5f + 0.5f) * rectSize.x, rectMin.y + (0.5f - ndc.y * 0.5f) * rectSize.y,
          -eye.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint, glm::ivec2 screenSize) const {
  const glm::vec2 size{std::max(screenSize.x, 1), std::max(screenSize.y, 1)};
  const glm::vec2 rectMin{viewportRect.x * size.x, (1.0f - viewportRect.y - viewportRect.w) * size.y};
  const glm::vec2 rectSize{viewportRect.z * size.x, viewportRect.w * size.y};
  const glm::vec2 ndc{(screenPoint.x - rectMin.x) / rectSize.x * 2.0f - 1.0f,
                      1.0f - (screenPoint.y - rectMin.y) / rectSize.y * 2.0f};
  const glm::mat4 inv = glm::inverse(projectionMatrix(rectSize.x / rectSize.y) * viewMatrix());
  glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
  nearP /= nearP.w;
  farP /= farP.w;
  return {glm::vec3(nearP), glm::normalize(glm::vec3(farP - nearP))};
}

void Camera::OnEnable() { RenderRegistry::Get().cameras.Add(this, slot_); }

void Camera::OnDisable() {
  RenderRegistry::Get().cameras.Remove(slot_);
  // Nothing fills the target while the camera is off (a closed shop's preview), and its
  // colour and depth storage are the size of what it films: the driver gets them back, and
  // the camera's next frame makes them anew before anything shows them.
  if (targetTexture) targetTexture->ReleaseGpu();
}

}  // namespace engine
