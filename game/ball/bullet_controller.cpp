/*
 * OnSetup turns the node and starts the CRMoving coroutine, which takes one step per frame and,
 * from the second frame on, first asks OutOfView whether to switch the node off and end.
 */
#include "game/ball/bullet_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace {

bool OutOfView(const glm::vec3& position) {
  const engine::Camera* camera = engine::Camera::main();
  // Without a camera or a screen size the position counts as in view, so the projectile flies on.
  if (!camera) return false;
  const glm::ivec2 screen = engine::Input::screenSize();
  if (screen.x <= 0 || screen.y <= 0) return false;
  const glm::vec3 p = camera->WorldToScreenPoint(position, screen);
  const float vx = p.x / static_cast<float>(screen.x);
  const float vy = 1.0f - p.y / static_cast<float>(screen.y);
  constexpr float lo = -BulletController::kViewportMargin;
  constexpr float hi = 1.0f + BulletController::kViewportMargin;
  // On a 1000-pixel-wide screen, x = -40 gives -0.04 and stays; -60 gives -0.06 and is out.
  return vx < lo || vx > hi || vy < lo || vy > hi;
}

}  // namespace

void BulletController::OnSetup(const glm::vec3& dir, float speed) {
  // A zero direction can't be normalised, so the node keeps its rotation.
  if (glm::length(dir) > 0.0f) {
    node()->SetRotation(glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(dir)));
  }
  StartRoutine(CRMoving(dir, speed));
}

// Taking dir by value keeps a copy in the coroutine, which outlives OnSetup's reference.
engine::Routine BulletController::CRMoving(glm::vec3 dir, float speed) {
  // The first frame only moves: a projectile set up at the screen's edge gets one step in.
  bool first = true;
  for (;;) {
    if (!first && OutOfView(node()->position())) {
      node()->SetActive(false);
      co_return;
    }
    first = false;
    node()->SetPosition(node()->position() + dir * speed * engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
}
