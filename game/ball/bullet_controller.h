#pragma once
// BulletController: a straight-line mover for sky projectiles — once set up it travels along
// its direction at its speed and switches its node off when it leaves the main camera's view
// (with a small margin), so a pool can hand it out again. Nothing in the game fires one yet;
// it is a ready piece for effects that want it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class BulletController : public engine::Behaviour<BulletController> {
 public:
  // How far outside the viewport (0..1 on each axis) a projectile may go before it stops.
  static constexpr float kViewportMargin = 0.05f;

  // Points the node's up axis along `dir` and starts moving by dir × speed per second (dir as
  // given, not normalised, sets the pace together with speed).
  void OnSetup(const glm::vec3& dir, float speed);

 private:
  engine::Routine CRMoving(glm::vec3 dir, float speed);
};
