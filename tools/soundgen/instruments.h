#pragma once
// Voices shared by more than one clip: the struck, bell-like mallet of the victory jingle and
// the music's arpeggio, and the equal-power pan that places a voice in the stereo field.
#include <array>
#include <cstddef>

namespace soundgen {

// A struck bar: a few partials, each a decaying phasor, the higher ones dying faster as on a
// wooden or metal bar. Rotating phasors cost a few multiplies a sample where a sine call per
// partial would dominate the music's render time. One instance per note.
class Mallet {
 public:
  // `decay` is the time constant of the fundamental; `brightness` (0..1) weighs the upper
  // partials, which are left out where they would pass the Nyquist limit.
  Mallet(double hz, double decay, double brightness);
  double Next();
  // How long the note sounds before it is 60 dB down, for sizing its render.
  double TailSeconds() const { return tail_; }

 private:
  struct Partial {
    double re = 1, im = 0;  // the phasor; its imaginary part is the partial's sine
    double cosStep = 1, sinStep = 0;
    double level = 0;  // current amplitude, multiplied down every sample
    double decayStep = 1;
  };
  static constexpr std::size_t kPartials = 4;

  std::array<Partial, kPartials> partials_{};
  std::size_t count_ = 0;
  std::size_t sample_ = 0;
  double tail_ = 0;
};

// Left/right gains for `pan` in [-1, 1] whose powers sum to one, so a voice keeps its
// loudness wherever it is placed.
std::array<double, 2> EqualPowerPan(double pan);

}  // namespace soundgen
