/*
 * Synthesises a struck note as a sum of decaying sines and computes stereo gains for placing a
 * voice. The constructor does the costly trigonometry and exponentials once per partial; each
 * later call then only rotates and shrinks the stored phasors, so samples must be drawn in order.
 */
#include "tools/soundgen/instruments.h"

#include <cmath>

#include "tools/soundgen/synth.h"

namespace soundgen {
namespace {

struct PartialShape {
  double ratio;       // of the fundamental; slightly stretched like a real bar's
  double gain;        // at full brightness
  double decayScale;  // of the fundamental's time constant
};
constexpr std::array<PartialShape, 4> kMalletPartials = {{
    {1.0, 1.0, 1.0},
    {2.0, 0.30, 0.55},
    {3.01, 0.12, 0.35},
    {4.17, 0.06, 0.2},
}};
constexpr double kMalletAttackSeconds = 0.002;
constexpr double kNyquistMargin = 0.45;  // of the sample rate
// Natural log of 1000, rounded: a 60 dB drop is a factor of 1000 in amplitude.
constexpr double kSixtyDbInTimeConstants = 6.9;

}  // namespace

Mallet::Mallet(double hz, double decay, double brightness) {
  for (const PartialShape& shape : kMalletPartials) {
    const double partialHz = hz * shape.ratio;
    // Ratios ascend, so the first partial over the limit ends the search.
    if (partialHz > kNyquistMargin * kSampleRate) break;
    Partial& p = partials_[count_++];
    const double w = kTwoPi * partialHz / kSampleRate;
    p.cosStep = std::cos(w);
    p.sinStep = std::sin(w);
    // The count is already raised here, so 1 means the fundamental, which brightness leaves alone.
    p.level = count_ == 1 ? shape.gain : shape.gain * brightness;
    p.decayStep = std::exp(-1.0 / (decay * shape.decayScale * kSampleRate));
  }
  tail_ = decay * kSixtyDbInTimeConstants;
}

double Mallet::Next() {
  double out = 0.0;
  for (std::size_t i = 0; i < count_; ++i) {
    Partial& p = partials_[i];
    // Read before rotating, so the first sample is sin(0) = 0.
    out += p.im * p.level;
    const double re = p.re * p.cosStep - p.im * p.sinStep;
    p.im = p.re * p.sinStep + p.im * p.cosStep;
    p.re = re;
    p.level *= p.decayStep;
  }
  const double t = static_cast<double>(sample_++) / kSampleRate;
  if (t < kMalletAttackSeconds) out *= 0.5 - 0.5 * std::cos(kPi * t / kMalletAttackSeconds);
  return out;
}

std::array<double, 2> EqualPowerPan(double pan) {
  // Maps -1..1 to 0..pi/2; centre gives about 0.707 on both sides.
  const double angle = (pan + 1.0) * kPi / 4.0;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace soundgen
