#pragma once
// DemoVibration: the game's vibration component, held by the screen director for the whole
// run. SingleVibration is what the game calls (a bounce, a smash, a death) and honours the
// player's vibration setting; while enabled it answers the ball's vibration requests
// (PlayerController::VibrationAsked) with it; the presets vibrate regardless of it and are there for buttons
// bound to them. Everything goes to the platform's vibration facility; the component keeps no
// state of its own, it only keeps a waveform going on facilities that play one segment at a
// time.
#include <cstdint>
#include <span>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class DemoVibration : public engine::Behaviour<DemoVibration> {
 public:
  // One pulse of `amt` milliseconds at the device's strength, if vibration is on.
  void SingleVibration(int amt);

  void Single();
  void SingleShortWeak();
  void SingleShortWeakest();
  void SingleShortJumpWeak();
  void SingleLongStrong();
  void PatternOne();
  void PatternTwo();
  // A slow double beat, 116 s long unless cancelled.
  void HeartBeat();
  void Cancel();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pulse(int64_t milliseconds, int amplitude);
  void Waveform(std::span<const int64_t> durations, std::span<const int> amplitudes);
  engine::Routine CRKeepWaveformGoing();
};
