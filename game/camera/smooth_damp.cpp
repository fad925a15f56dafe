#include "game/camera/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// A smooth time this short is a jump: it keeps the spring's stiffness finite.
constexpr float kMinSmoothTime = 1e-4f;
// With the spring's rate at 4 / smoothTime a camera at rest closes 91 % of the gap in
// smoothTime ((1 + 4) e^-4 is left): "there" to the eye, as the smooth time promises.
constexpr float kOmegaPerInverseTime = 4.0f;
}  // namespace

float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
  if (dt <= 0.0f) return current;
  const float omega = kOmegaPerInverseTime / std::max(smoothTime, kMinSmoothTime);
  // x(t) = goal + (c + (v + omega c) t) e^(-omega t), with c the offset from the goal: the
  // exact solution of x'' = -omega^2 (x - goal) - 2 omega x'.
  const float c = current - goal;
  const float k = velocity + omega * c;
  const float decay = std::exp(-omega * dt);
  float next = goal + (c + k * dt) * decay;
  velocity = (velocity - omega * k * dt) * decay;
  // Arriving with speed to spare would carry the spring past the goal: stop there instead.
  if ((c > 0.0f && next < goal) || (c < 0.0f && next > goal)) {
    next = goal;
    velocity = 0.0f;
  }
  return next;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity, float smoothTime,
                     float dt) {
  return {SmoothDamp(current.x, goal.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, goal.y, velocity.y, smoothTime, dt),
          SmoothDamp(current.z, goal.z, velocity.z, smoothTime, dt)};
}

}  // namespace game
