/*
 * Keeps the single static game clock, where scaled and unscaled time advance side by side from one
 * clamped frame step.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) {
  scale = std::max(0.0f, scale);
  if (scale == state_.timeScale) return;
  state_.timeScale = scale;
  if (scaleObserver_) scaleObserver_(scale);
}

void Time::Advance(float unscaledFrameSeconds) {
  // A 2 s stall counts as 1/3 s, on both clocks.
  const float dt = std::clamp(unscaledFrameSeconds, 0.0f, kMaximumDeltaTime);
  state_.unscaledDeltaTime = dt;
  state_.deltaTime = dt * state_.timeScale;
  state_.unscaledTime += static_cast<double>(dt);
  state_.time += static_cast<double>(state_.deltaTime);
  ++state_.frameCount;
}

void Time::Reset() {
  // A setting, so it outlives the reset.
  const int fps = state_.targetFrameRate;
  state_ = detail::TimeState{};
  state_.targetFrameRate = fps;
}

}  // namespace engine
