#pragma once
// VibrationScripted: a vibration facility for tests — it has a motor, plays nothing and
// records every request in order, so a test can say what a phone would have felt. Installed
// with Vibration::Install for the length of a test.
#include <cstdint>
#include <vector>

#include "platform/vibration.h"

namespace platform {

class VibrationScripted : public Vibration {
 public:
  struct Request {
    enum class Kind : uint8_t { Pulse, Waveform, Cancel };
    Kind kind = Kind::Pulse;
    // A pulse has one entry in each; a cancel none.
    std::vector<int64_t> durations;
    std::vector<int> amplitudes;
  };

  bool available() const override { return true; }

  const std::vector<Request>& requests() const { return requests_; }
  // The lengths of the single pulses, in order.
  std::vector<int64_t> pulses() const;
  void Clear() { requests_.clear(); }

 protected:
  void DoVibrate(int64_t milliseconds, int amplitude) override;
  void DoWaveform(std::span<const int64_t> durations, std::span<const int> amplitudes) override;
  void DoCancel() override;

 private:
  std::vector<Request> requests_;
};

}  // namespace platform
