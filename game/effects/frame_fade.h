#pragma once
// FrameFade: the clock of a fade that runs from its owner's Update rather than a routine
// (starting a routine allocates, and these fades start at every bounce). The fade takes its
// first step in the frame that starts it and one step per later frame in game time; once its
// time has run out, the next frame reports it done. A plain value inside its owner.
#include <algorithm>
#include <cstdint>

#include "engine/core/time.h"

class FrameFade {
 public:
  enum class Tick { Idle, Stepped, Done };

  // Starts over and takes the first step; returns the progress after it.
  float Start(float seconds) {
    seconds_ = seconds;
    t_ = 0.0f;
    running_ = true;
    return Step();
  }
  // Once a frame, from Update: steps (Stepped, progress() tells how far), ends (Done), or does
  // nothing when not running or already stepped this frame (Idle).
  Tick Advance() {
    if (!running_ || stepFrame_ == engine::Time::frameCount()) return Tick::Idle;
    if (t_ < seconds_) {
      Step();
      return Tick::Stepped;
    }
    running_ = false;
    return Tick::Done;
  }
  void Stop() { running_ = false; }

  bool running() const { return running_; }
  // 0 at the start, 1 at the end; a fade of no length is at its end at once.
  float progress() const { return seconds_ > 0.0f ? std::clamp(t_ / seconds_, 0.0f, 1.0f) : 1.0f; }

 private:
  float Step() {
    stepFrame_ = engine::Time::frameCount();
    t_ += engine::Time::deltaTime();
    return progress();
  }

  bool running_ = false;
  uint64_t stepFrame_ = 0;
  float t_ = 0.0f;
  float seconds_ = 0.0f;
};
