/*
 * Turns the pillar in timed periods. OnSetup copies the ranges, draws the first period and opens
 * the gate that Update checks. Update then counts timeTemp_ down while turning, and draws again
 * once it has run out.
 */
#include "game/level/center_pillar_controller.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace {
constexpr float kHalfChance = 0.5f;
}

void CenterPillarController::RemapReferences(const engine::Remap& remap) {
  if (bottomStand) bottomStand = remap(bottomStand);
}

void CenterPillarController::DrawPeriod() {
  timeTemp_ = engine::Random::Range(centerPillarData_.MinRotatingTime(), centerPillarData_.MaxRotatingTime());
  rotatingSpeed_ =
      engine::Random::Range(centerPillarData_.MinRotatingSpeed(), centerPillarData_.MaxRotatingSpeed());
}

void CenterPillarController::OnSetup(const Kelvaro::CenterPillarData& data) {
  if (engine::Random::Value() > kHalfChance) turn_ = -turn_;
  canRotate_ = true;
  // Copied before either branch, because DrawPeriod reads its ranges from the member.
  centerPillarData_ = data;
  if (data.IsStaticRotation()) {
    rotateDir_ = kDown;
    DrawPeriod();
  } else {
    VariableSpeed();
  }
}

void CenterPillarController::VariableSpeed() {
  if (engine::Random::Range(0, 2) == 0) turn_ = -turn_;
  // turn_ carries over between periods, so a flip is relative to the last direction.
  rotateDir_ = turn_ < 0 ? kDown : kUp;
  DrawPeriod();
}

void CenterPillarController::Update() {
  if (!canRotate_) return;
  if (timeTemp_ <= 0.0f) {
    // The frame that draws the next period does not turn.
    if (centerPillarData_.IsStaticRotation()) {
      rotateDir_ = kDown;
      DrawPeriod();
    } else {
      VariableSpeed();
    }
    return;
  }
  const float dt = engine::Time::deltaTime();
  timeTemp_ -= dt;
  // The speed is in degrees per second: 90 at 60 frames a second turns 1.5 degrees a frame.
  const glm::vec3 delta = rotateDir_ * rotatingSpeed_ * dt;
  node()->SetEulerAngles(node()->eulerAngles() + delta);
  if (bottomStand) bottomStand->SetEulerAngles(bottomStand->eulerAngles() + delta);
}
