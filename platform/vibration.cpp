/*
 * Checks and traces vibration requests before the installed facility sees them. The public calls
 * clean their arguments, write a "vibrate" trace event and then call the virtual Do... methods, so
 * an implementation gets lengths of at least 0, amplitudes of -1 or 0..255, and waveform sequences
 * of equal size.
 */
#include "platform/vibration.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "platform/vibration_desktop.h"

namespace platform {
namespace {

std::unique_ptr<Vibration>& Slot() {
  static std::unique_ptr<Vibration> facility;
  return facility;
}

int ClampAmplitude(int amplitude) {
  // The default is -1, below the range; clamping it would give 0, which is motor off.
  if (amplitude == Vibration::kDefaultAmplitude) return amplitude;
  return std::clamp(amplitude, 0, Vibration::kMaxAmplitude);
}

}  // namespace

Vibration& Vibration::Get() {
  std::unique_ptr<Vibration>& slot = Slot();
  if (!slot) slot = std::make_unique<VibrationDesktop>();
  return *slot;
}

// The facility held before is destroyed here, so a reference kept from an earlier Get() dangles.
void Vibration::Install(std::unique_ptr<Vibration> facility) { Slot() = std::move(facility); }

void Vibration::Vibrate(int64_t milliseconds, int amplitude) {
  const int64_t ms = std::max<int64_t>(milliseconds, 0);
  engine::TraceEvent("vibrate").Int("ms", ms);
  DoVibrate(ms, ClampAmplitude(amplitude));
}

void Vibration::VibrateWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) {
  if (durations.size() != amplitudes.size()) {
    engine::log::Error("vibration: a waveform needs one amplitude per duration ({} durations, {} amplitudes)",
                       durations.size(), amplitudes.size());
    return;
  }
  // The caller's spans are read-only, so the cleaned values go into copies that live until
  // DoWaveform returns.
  std::vector<int64_t> lengths(durations.begin(), durations.end());
  std::vector<int> strengths(amplitudes.size());
  int64_t total = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = std::max<int64_t>(lengths[i], 0);
    strengths[i] = ClampAmplitude(amplitudes[i]);
    total += lengths[i];
  }
  engine::TraceEvent("vibrate").Int("ms", total).Int("segments", static_cast<long long>(lengths.size()));
  DoWaveform(lengths, strengths);
}

void Vibration::Cancel() { DoCancel(); }

}  // namespace platform
