/*
 * Scaling the yaw step by the frame's time keeps the turn rate independent of frame rate.
 */
#include "game/camera/camera_rotator.h"

#include "engine/core/node.h"
#include "engine/core/time.h"

void CameraRotator::Update() {
  node()->SetEulerAngles(node()->eulerAngles() +
                         glm::vec3(0.0f, kYawDegreesPerSecond * engine::Time::deltaTime(), 0.0f));
}
