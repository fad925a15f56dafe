/*
 * Glides a sprite node along a straight line over a set time, then switches the node off. The
 * node's name doubles as its kind, so taking on another look copies the name together with the
 * sprite's settings.
 */
#include "game/sky/cloud_controller.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

std::string_view CloudController::ObjectName() const {
  // Without a bracket, find gives npos and the whole name is kept; "Cloud Heap(2)" gives "Cloud
  // Heap".
  const std::string_view name = node()->name();
  return name.substr(0, name.find('('));
}

void CloudController::TakeLook(const CloudController& kind) {
  node()->SetName(kind.node()->name());
  if (!spriteRender || !kind.spriteRender) return;
  spriteRender->SetTexture(kind.spriteRender->texture());
  spriteRender->SetUvRect(kind.spriteRender->uvRect());
  spriteRender->SetSize(kind.spriteRender->size());
  spriteRender->SetColor(kind.spriteRender->color());
  spriteRender->SetSortingOrder(kind.spriteRender->sortingOrder());
}

void CloudController::SetAlpha(float amount) {
  if (!spriteRender) return;
  glm::vec4 c = spriteRender->color();
  c.a = amount;
  spriteRender->SetColor(c);
}

void CloudController::Move(const glm::vec3& startPos, const glm::vec3& endPos, float movingTime) {
  StartRoutine(CRMoving(startPos, endPos, movingTime));
}

void CloudController::RemapReferences(const engine::Remap& remap) { spriteRender = remap(spriteRender); }

engine::Routine CloudController::CRMoving(glm::vec3 startPos, glm::vec3 endPos, float movingTime) {
  node()->SetLocalPosition(startPos);
  float t = 0.0f;
  // A time of zero or less skips the loop, so the division below never sees zero.
  while (t < movingTime) {
    t += engine::Time::deltaTime();
    // The last step can overshoot: 25.01 of 25 seconds clamps to 1 and lands on endPos.
    node()->SetLocalPosition(startPos + (endPos - startPos) * std::clamp(t / movingTime, 0.0f, 1.0f));
    co_await engine::NextFrame{};
  }
  // Inactive is what makes a cloud free for the pool again.
  node()->SetActive(false);
}
