#pragma once
// CameraRotator: turns its node slowly about the vertical axis, for a backdrop that drifts
// (game time, so it stops with the game). Lives with its node.
#include "engine/core/component.h"

class CameraRotator : public engine::Behaviour<CameraRotator> {
 public:
  // Degrees per second; negative turns towards decreasing yaw.
  static constexpr float kYawDegreesPerSecond = -10.0f;

  void Update() override;
};
