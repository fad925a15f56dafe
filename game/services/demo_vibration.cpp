/*
 * Sends single pulses and timed patterns to the platform's vibration facility. Requests from the
 * ball pass the player's setting first; the presets go straight to Pulse or Waveform. After
 * handing over a waveform, Waveform can start a routine that updates the facility once a frame for
 * as long as it reports one playing.
 */
#include "game/services/demo_vibration.h"

#include <array>
#include <vector>

#include "game/ball/player_controller.h"
#include "game/foundation/player_prefs_controller.h"
#include "platform/vibration.h"

namespace {

constexpr int kDefault = platform::Vibration::kDefaultAmplitude;

constexpr int64_t kSingleMs = 100;
constexpr int64_t kShortWeakMs = 50;
constexpr int kShortWeakAmplitude = 50;
constexpr int64_t kShortWeakestMs = 12;
constexpr int64_t kShortJumpWeakMs = 30;
constexpr int64_t kLongStrongMs = 1000;
constexpr int kLongStrongAmplitude = 250;

// Durations and amplitudes pair up by index, so both arrays of a pattern need the same length;
// amplitude 0 is a rest. Here: 50 ms on, 100 off, 150 on, 10 off, 50 on, 360 ms in all.
constexpr std::array<int64_t, 5> kPatternOneMs{50, 100, 150, 10, 50};
constexpr std::array<int, 5> kPatternOneAmplitudes{50, 0, 50, 0, 50};
constexpr std::array<int64_t, 6> kPatternTwoMs{50, 500, 150, 10, 50, 1000};
constexpr std::array<int, 6> kPatternTwoAmplitudes{50, 0, 150, 0, 50, 10};

// One heart beat: two thumps, a short rest between them and a long one after.
constexpr std::array<int64_t, 4> kBeatMs{100, 360, 100, 600};
constexpr std::array<int, 4> kBeatAmplitudes{100, 0, 100, 0};
// One beat lasts 100 + 360 + 100 + 600 = 1160 ms, so 100 of them take 116,000 ms.
constexpr int kBeats = 100;

}  // namespace

void DemoVibration::OnEnable() {
  PlayerController::VibrationAsked.Add<&DemoVibration::SingleVibration>(this);
}

void DemoVibration::OnDisable() {
  PlayerController::VibrationAsked.Remove<&DemoVibration::SingleVibration>(this);
}

void DemoVibration::SingleVibration(int amt) {
  // Read at each request, so a changed setting counts from the next one.
  if (!PlayerPrefsController::IsVibrationOn()) return;
  Pulse(amt, kDefault);
}

void DemoVibration::Single() { Pulse(kSingleMs, kDefault); }
void DemoVibration::SingleShortWeak() { Pulse(kShortWeakMs, kShortWeakAmplitude); }
void DemoVibration::SingleShortWeakest() { Pulse(kShortWeakestMs, kDefault); }
void DemoVibration::SingleShortJumpWeak() { Pulse(kShortJumpWeakMs, kDefault); }
void DemoVibration::SingleLongStrong() { Pulse(kLongStrongMs, kLongStrongAmplitude); }
void DemoVibration::PatternOne() { Waveform(kPatternOneMs, kPatternOneAmplitudes); }
void DemoVibration::PatternTwo() { Waveform(kPatternTwoMs, kPatternTwoAmplitudes); }

void DemoVibration::HeartBeat() {
  std::vector<int64_t> durations;
  std::vector<int> amplitudes;
  // 100 beats of 4 steps make 400 entries in each list, reserved up front so that the appends
  // never reallocate.
  durations.reserve(kBeats * kBeatMs.size());
  amplitudes.reserve(kBeats * kBeatAmplitudes.size());
  for (int beat = 0; beat < kBeats; ++beat) {
    durations.insert(durations.end(), kBeatMs.begin(), kBeatMs.end());
    amplitudes.insert(amplitudes.end(), kBeatAmplitudes.begin(), kBeatAmplitudes.end());
  }
  Waveform(durations, amplitudes);
}

void DemoVibration::Cancel() { platform::Vibration::Get().Cancel(); }

void DemoVibration::Pulse(int64_t milliseconds, int amplitude) {
  platform::Vibration::Get().Vibrate(milliseconds, amplitude);
}

void DemoVibration::Waveform(std::span<const int64_t> durations, std::span<const int> amplitudes) {
  platform::Vibration& facility = platform::Vibration::Get();
  facility.VibrateWaveform(durations, amplitudes);
  if (facility.playingWaveform() && isActiveAndEnabled()) StartRoutine(CRKeepWaveformGoing());
}

engine::Routine DemoVibration::CRKeepWaveformGoing() {
  // The facility is looked up every frame: a test may swap it while a beat is running.
  while (platform::Vibration::Get().playingWaveform()) {
    // The wait comes first, so updates begin on the frame after the start; the loop asks after
    // each one whether to go on.
    co_await engine::NextFrame{};
    platform::Vibration::Get().Update();
  }
}
