#pragma once
// VibrationDesktop: vibration on a desktop machine — the rumble motor of the first haptic
// device SDL finds (a gamepad, a phone build's own motor through SDL), or, when there is none,
// a facility that takes every request and only notes it in the debug log. It opens the
// device on its first request and closes it when it goes away. SDL rumble plays one pulse at a
// time, so a waveform is played here segment by segment from Update().
#include <cstdint>
#include <vector>

#include "platform/vibration.h"

struct _SDL_Haptic;

namespace platform {

class VibrationDesktop : public Vibration {
 public:
  // Rumble strength (0..1) for the device's default amplitude.
  static constexpr float kDefaultStrength = 0.75f;

  VibrationDesktop() = default;
  ~VibrationDesktop() override;
  VibrationDesktop(const VibrationDesktop&) = delete;
  VibrationDesktop& operator=(const VibrationDesktop&) = delete;

  bool available() const override;
  bool playingWaveform() const override { return segment_ < durations_.size(); }
  void Update() override;

  // The SDL rumble strength for an amplitude (kDefaultAmplitude or 0..kMaxAmplitude).
  static float StrengthFor(int amplitude);

 protected:
  void DoVibrate(int64_t milliseconds, int amplitude) override;
  void DoWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) override;
  void DoCancel() override;

 private:
  // Opens the device once; later calls answer from what the first one found.
  bool Open();
  void Rumble(int64_t milliseconds, int amplitude);

  bool probed_ = false;
  bool subsystemUp_ = false;
  _SDL_Haptic* haptic_ = nullptr;
  std::vector<int64_t> durations_;
  std::vector<int> amplitudes_;
  std::size_t segment_ = 0;
  uint64_t segmentEndsAt_ = 0;  // SDL ticks (ms)
};

}  // namespace platform
