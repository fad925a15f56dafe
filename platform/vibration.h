#pragma once
// Vibration: the phone's vibration motor as the game reaches it — one pulse of a length and a
// strength, a waveform played once, cancel. One facility per process, made on first use (the
// desktop one unless a test installed another); a device without a motor takes every request
// and does nothing. Every pulse and waveform the game asks for is written to the trace, on
// any device, so a QA run shows what a phone would have felt.
//
// Lengths are milliseconds; amplitudes are kDefaultAmplitude (the device's own strength) or
// 1..kMaxAmplitude, and 0 in a waveform segment means the motor is off. Main thread only.
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Vibration {
 public:
  static constexpr int kDefaultAmplitude = -1;
  static constexpr int kMaxAmplitude = 255;

  virtual ~Vibration() = default;

  // The process's facility, created on first use.
  static Vibration& Get();
  // Replaces the process's facility (tests install a scripted one); nullptr drops it, so the
  // next Get() makes the desktop one again.
  static void Install(std::unique_ptr<Vibration> facility);

  // One pulse. A negative length counts as 0; an amplitude outside the range is clamped.
  void Vibrate(int64_t milliseconds, int amplitude = kDefaultAmplitude);
  // Segment i lasts durations[i] at strength amplitudes[i], once, first to last. Sequences of
  // different lengths are a caller's mistake: logged, and nothing vibrates.
  void VibrateWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes);
  // Stops any pulse or waveform in progress.
  void Cancel();

  // Whether a motor answers requests at all.
  virtual bool available() const = 0;
  // Facilities that have to play a waveform segment by segment themselves are advanced here,
  // once a frame, while playingWaveform() holds; the others play it natively.
  virtual bool playingWaveform() const { return false; }
  virtual void Update() {}

 protected:
  Vibration() = default;
  virtual void DoVibrate(int64_t milliseconds, int amplitude) = 0;
  virtual void DoWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) = 0;
  virtual void DoCancel() = 0;
};

}  // namespace platform
