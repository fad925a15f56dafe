#include "game/foundation/utilities.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace Kelvaro {
namespace {

constexpr float kMetersPerKilometer = 1000.0f;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr float kSecondsPerMinuteF = 60.0f;

// The seconds truncated toward zero, kept inside the integer range so that absurd inputs
// (infinity, NaN, huge values) cannot overflow the conversion.
int64_t WholeSeconds(float seconds) {
  if (std::isnan(seconds)) return 0;
  constexpr float lo = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float hi = static_cast<float>(std::numeric_limits<int>::max());
  if (seconds <= lo) return std::numeric_limits<int>::min();
  if (seconds >= hi) return std::numeric_limits<int>::max();
  return static_cast<int64_t>(seconds);
}

// Seconds past the minute, rounded half to even (the default rounding mode, which
// nearbyint follows).
int64_t SecondsOfMinute(float seconds) {
  const float rest = std::fmod(seconds, kSecondsPerMinuteF);
  if (std::isnan(rest)) return 0;
  return static_cast<int64_t>(std::nearbyint(rest));
}

int64_t MinutesOfHour(int64_t whole) { return (whole % kSecondsPerHour) / kSecondsPerMinute; }

}  // namespace

std::string Utilities::FloatToMeters(float distance) {
  if (distance < kMetersPerKilometer) {
    // Adding 0 turns a rounded -0 into 0, so small negative distances do not print "-0".
    return fmt::format("{:.0f} M", std::nearbyint(distance) + 0.0f);
  }
  return fmt::format("{:.2f} KM", distance / kMetersPerKilometer);
}

std::string Utilities::SecondsToTimeFormat(float seconds) {
  const int64_t whole = WholeSeconds(seconds);
  return fmt::format("{}:{}:{}", whole / kSecondsPerHour, MinutesOfHour(whole), SecondsOfMinute(seconds));
}

std::string Utilities::SecondsToMinutesFormat(float seconds) {
  const int64_t whole = WholeSeconds(seconds);
  return fmt::format("{}:{}", MinutesOfHour(whole), SecondsOfMinute(seconds));
}

}  // namespace Kelvaro
