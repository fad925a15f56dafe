/*
 * Drives the rumble of one SDL haptic device, opened by the first pulse or waveform. A pulse goes
 * straight to Rumble(); a waveform is copied into members and its first segment started, then
 * Update() steps through the rest by the SDL clock. A waveform counts as playing while segment_ is
 * below the number of durations, so clearing the vectors ends it.
 */
#include "platform/vibration_desktop.h"

#include <algorithm>
#include <limits>

#include <SDL.h>

#include "engine/core/log.h"

namespace platform {

VibrationDesktop::~VibrationDesktop() {
  // After SDL_Quit every haptic is already closed by SDL, and closing ours again would free it
  // twice.
  if (!subsystemUp_ || SDL_WasInit(SDL_INIT_HAPTIC) == 0) return;
  if (haptic_) SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool VibrationDesktop::Open() {
  if (probed_) return haptic_ != nullptr;
  // Set before the first attempt, so a failure is remembered too and later requests do not probe
  // again.
  probed_ = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    engine::log::Debug("vibration: SDL_InitSubSystem(SDL_INIT_HAPTIC) failed ({}); vibrations are ignored",
                       SDL_GetError());
    return false;
  }
  // Stays set even when no usable device is found below; the destructor relies on it to shut the
  // subsystem down.
  subsystemUp_ = true;
  const int count = SDL_NumHaptics();
  if (count < 0) {
    engine::log::Debug("vibration: SDL_NumHaptics failed ({}); vibrations are ignored", SDL_GetError());
    return false;
  }
  if (count == 0) {
    engine::log::Debug("vibration: no haptic device; vibrations are ignored");
    return false;
  }
  _SDL_Haptic* haptic = SDL_HapticOpen(0);
  if (!haptic) {
    engine::log::Debug("vibration: SDL_HapticOpen(0) failed ({}); vibrations are ignored", SDL_GetError());
    return false;
  }
  const int rumble = SDL_HapticRumbleSupported(haptic);
  // The answer can also be a negative error code, so comparing with SDL_TRUE turns away both "no"
  // and "failed".
  if (rumble != SDL_TRUE) {
    engine::log::Debug("vibration: '{}' cannot rumble ({}); vibrations are ignored", SDL_HapticName(0),
                       rumble < 0 ? SDL_GetError() : "SDL_HapticRumbleSupported says no");
    SDL_HapticClose(haptic);
    return false;
  }
  if (SDL_HapticRumbleInit(haptic) != 0) {
    engine::log::Debug("vibration: SDL_HapticRumbleInit failed ({}); vibrations are ignored", SDL_GetError());
    SDL_HapticClose(haptic);
    return false;
  }
  // Stored after rumble is initialised, so a non-null haptic_ is ready to play.
  haptic_ = haptic;
  engine::log::Info("vibration: rumbling through '{}'", SDL_HapticName(0));
  return true;
}

bool VibrationDesktop::available() const { return haptic_ != nullptr; }

float VibrationDesktop::StrengthFor(int amplitude) {
  if (amplitude == kDefaultAmplitude) return kDefaultStrength;
  // Amplitude 51 gives 51 / 255 = 0.2, and 255 gives full strength.
  return static_cast<float>(std::clamp(amplitude, 0, kMaxAmplitude)) / static_cast<float>(kMaxAmplitude);
}

void VibrationDesktop::Rumble(int64_t milliseconds, int amplitude) {
  if (!haptic_) return;
  const float strength = StrengthFor(amplitude);
  // A silent segment is played by stopping the motor, which also ends a rumble left from the
  // segment before.
  if (strength <= 0.0f || milliseconds <= 0) {
    if (SDL_HapticRumbleStop(haptic_) != 0)
      engine::log::Debug("vibration: SDL_HapticRumbleStop failed ({})", SDL_GetError());
    return;
  }
  // SDL takes a 32-bit length; a bare cast would wrap, turning 4294967297 ms into 1 ms.
  const auto length =
      static_cast<Uint32>(std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
  if (SDL_HapticRumblePlay(haptic_, strength, length) != 0)
    engine::log::Debug("vibration: SDL_HapticRumblePlay failed ({})", SDL_GetError());
}

void VibrationDesktop::DoVibrate(int64_t milliseconds, int amplitude) {
  // A pulse replaces a waveform in progress, as a phone's motor would.
  durations_.clear();
  amplitudes_.clear();
  segment_ = 0;
  if (!Open()) {
    engine::log::Debug("vibration: {} ms pulse (no motor)", milliseconds);
    return;
  }
  Rumble(milliseconds, amplitude);
}

void VibrationDesktop::DoWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) {
  // Cleared before Open(), so without a motor playingWaveform() stays false.
  durations_.clear();
  amplitudes_.clear();
  segment_ = 0;
  if (!Open()) {
    engine::log::Debug("vibration: waveform of {} segments (no motor)", durations.size());
    return;
  }
  durations_.assign(durations.begin(), durations.end());
  amplitudes_.assign(amplitudes.begin(), amplitudes.end());
  if (durations_.empty()) return;
  Rumble(durations_[0], amplitudes_[0]);
  segmentEndsAt_ = SDL_GetTicks64() + static_cast<uint64_t>(durations_[0]);
}

void VibrationDesktop::Update() {
  if (!playingWaveform()) return;
  const uint64_t now = SDL_GetTicks64();
  if (now < segmentEndsAt_) return;
  // A long frame may have passed short segments whole: only the one running now is played.
  while (playingWaveform() && now >= segmentEndsAt_) {
    // Each end is counted from the previous end, not from now, so late frames do not stretch the
    // waveform. With segments of 100, 50 and 200 ms started at 1000, an update at 1160 passes the
    // ends 1100 and 1150 and plays the third for the 190 ms left until 1350.
    ++segment_;
    if (playingWaveform()) segmentEndsAt_ += static_cast<uint64_t>(durations_[segment_]);
  }
  if (playingWaveform()) {
    Rumble(static_cast<int64_t>(segmentEndsAt_ - now), amplitudes_[segment_]);
  } else {
    Rumble(0, 0);
  }
}

void VibrationDesktop::DoCancel() {
  durations_.clear();
  amplitudes_.clear();
  segment_ = 0;
  // Cancelling does not open the device: if it was not opened, nothing can be rumbling.
  if (haptic_) Rumble(0, 0);
}

}  // namespace platform
