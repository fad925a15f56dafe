/*
 * Records requests as they come out of the base class, with lengths and amplitudes already clamped
 * and mismatched waveforms already dropped.
 */
#include "platform/vibration_scripted.h"

namespace platform {

std::vector<int64_t> VibrationScripted::pulses() const {
  std::vector<int64_t> out;
  for (const Request& r : requests_)
    if (r.kind == Request::Kind::Pulse) out.push_back(r.durations.front());
  return out;
}

void VibrationScripted::DoVibrate(int64_t milliseconds, int amplitude) {
  requests_.push_back({Request::Kind::Pulse, {milliseconds}, {amplitude}});
}

void VibrationScripted::DoWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) {
  // The spans point into vectors local to VibrateWaveform(), so the values are copied to outlive
  // the call.
  requests_.push_back({Request::Kind::Waveform,
                       {durations.begin(), durations.end()},
                       {amplitudes.begin(), amplitudes.end()}});
}

void VibrationScripted::DoCancel() { requests_.push_back({Request::Kind::Cancel, {}, {}}); }

}  // namespace platform
