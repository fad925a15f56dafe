#pragma once
// Game time. The frame step is the unscaled frame time (clamped to maximumDeltaTime) times
// timeScale; at timeScale 0 every game-time wait and motion stands still while routines that
// wait for the next frame still run. The world advances it once per frame.
#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  float timeScale = 1.0f;
  uint64_t frameCount = 0;
  int targetFrameRate = 60;
};
}  // namespace detail

class Time {
 public:
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  static constexpr float kFixedDeltaTime = 0.02f;

  static float deltaTime() { return state_.deltaTime; }
  static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
  static double time() { return state_.time; }
  static double unscaledTime() { return state_.unscaledTime; }
  static float timeScale() { return state_.timeScale; }
  // Negative scales make no sense for the game and would run waits backwards: clamped to 0.
  static void SetTimeScale(float scale);
  static uint64_t frameCount() { return state_.frameCount; }
  static int targetFrameRate() { return state_.targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state_.targetFrameRate = fps; }
  static float fixedDeltaTime() { return kFixedDeltaTime; }

  // Called by the world: starts a frame of the given real length.
  static void Advance(float unscaledFrameSeconds);
  // A fresh clock, for a new world.
  static void Reset();

  using ScaleObserver = void (*)(float newScale);
  // One observer (the trace) is told of every change of the time scale.
  static void SetScaleObserver(ScaleObserver observer) { scaleObserver_ = observer; }

 private:
  static inline detail::TimeState state_{};
  static inline ScaleObserver scaleObserver_ = nullptr;
};

}  // namespace engine
