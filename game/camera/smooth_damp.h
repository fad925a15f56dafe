#pragma once
// SmoothDamp: critically damped following of a moving goal — the camera's easing towards the
// ball's landing height. The spring is solved exactly over each step rather than integrated,
// so the path is the same whatever the frame rate, and it never overshoots the goal. Plain
// functions; the caller keeps the velocity between frames.
#include <glm/glm.hpp>

namespace game {

// Moves `current` towards `goal` over a step of `dt` seconds; `velocity` carries the motion
// from one step to the next. Reaches the goal in roughly `smoothTime`.
float SmoothDamp(float current, float goal, float& velocity, float smoothTime, float dt);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity, float smoothTime,
                     float dt);

}  // namespace game
