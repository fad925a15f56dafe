#pragma once
// Utilities: formatting of distances and durations as text for the shared toolkit.
// Stateless; numbers use a dot and no grouping, whatever the device's language.
#include <string>

namespace Kelvaro {

class Utilities {
 public:
  Utilities() = delete;

  // "<n> M" with the distance rounded to a whole number (halves to even) below 1000,
  // otherwise "<km> KM" with two decimals (999.6 gives "1000 M": the test against 1000 comes
  // before rounding).
  static std::string FloatToMeters(float distance);
  // "h:m:s" without leading zeros; h and m from the whole seconds, s the remainder of the
  // seconds modulo 60 rounded half to even (3725.4 gives "1:2:5").
  static std::string SecondsToTimeFormat(float seconds);
  // "m:s" as above with the hours dropped (3725.4 gives "2:5").
  static std::string SecondsToMinutesFormat(float seconds);
};

}  // namespace Kelvaro
