#pragma once
// The small synthesiser the sound generator builds its clips from: a sample buffer, smooth
// envelopes, band-limited oscillators, filters, seeded noise, a reverb, and the measures
// (peak, loudness) the clips are levelled by. Everything is deterministic: the same build
// writes the same bytes, so a changed sound always comes from a changed generator.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Samples of one clip, one vector per channel (1 = mono, 2 = left/right), full scale +-1.
// Plain value type; a clip function fills one and hands it to the writer.
struct Buffer {
  std::vector<std::vector<double>> channels;

  static Buffer Silence(int channelCount, double seconds);
  static Buffer SilenceFrames(int channelCount, std::size_t frames);
  int channelCount() const { return static_cast<int>(channels.size()); }
  std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
  double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

std::size_t FramesFor(double seconds);
double DbToGain(double db);
double GainToDb(double gain);
double MidiToHz(double note);

// Smooth attack (a raised-cosine rise over `attack` seconds) followed by an exponential decay
// with time constant `decay`; zero before t = 0. The curved rise is what keeps onsets from
// clicking while still sounding immediate.
double Strike(double t, double attack, double decay);

// Attack, hold at full level until `releaseStart`, then an exponential release with time
// constant `release`; all smooth, so a held note never ends on a step.
double Swell(double t, double attack, double releaseStart, double release);

// `to` approached exponentially from `from` with time constant `tau`: pitch drops and rises.
double Glide(double t, double from, double to, double tau);

// Soft saturation that stays linear for small signals and never exceeds +-1.
double SoftClip(double x);

// Follows a slowly changing curve `fn(t)` by evaluating it every `kStep` samples and
// interpolating in between. Envelopes and glides change far slower than that, and their
// exp/cos calls would otherwise dominate the music's render time. One instance per note.
template <class Fn>
class SampledCurve {
 public:
  static constexpr std::size_t kStep = 32;
  explicit SampledCurve(Fn fn) : fn_(fn) {}
  double Next() {
    const std::size_t phase = sample_ % kStep;
    if (phase == 0) {
      from_ = fn_(static_cast<double>(sample_) / kSampleRate);
      to_ = fn_(static_cast<double>(sample_ + kStep) / kSampleRate);
    }
    ++sample_;
    return from_ + (to_ - from_) * static_cast<double>(phase) / static_cast<double>(kStep);
  }

 private:
  Fn fn_;
  std::size_t sample_ = 0;
  double from_ = 0, to_ = 0;
};

// White noise from a fixed seed (xorshift32); uniform in [-1, 1).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  double Next();
  // Uniform in [lo, hi): the same stream, for random but repeatable choices.
  double Uniform(double lo, double hi) { return lo + (hi - lo) * (0.5 * (Next() + 1.0)); }

 private:
  uint32_t state_;
};

// Sine oscillator with a continuous phase, so its pitch may change every sample.
class SineOsc {
 public:
  explicit SineOsc(double phase = 0.0) : phase_(phase) {}
  double Next(double hz);

 private:
  double phase_;  // in cycles, [0, 1)
};

// Sawtooth with PolyBLEP corrections at each wrap: the band-limited edge keeps the buzz of a
// pad from folding back below the note as audible aliasing.
class SawOsc {
 public:
  explicit SawOsc(double phase = 0.0) : phase_(phase) {}
  double Next(double hz);

 private:
  double phase_;
};

// Second-order filter section (RBJ cookbook forms); one instance per channel of a signal.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);
  // Coefficients computed elsewhere (a0 is divided out here).
  static Biquad FromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);

  double Process(double x);
  // Moves the corner of a low-pass without touching its state, for swept filters.
  void SetLowPass(double hz, double q = 0.7071);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);

  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;  // transposed direct form II: stable under coefficient changes
};

// Stereo room after the classic Schroeder/Moorer layout (damped feedback combs into all-pass
// diffusers), the right channel on slightly longer lines so the tail is wide. Lives as long as
// the signal it colours; its state is what carries a tail across a loop seam.
class Reverb {
 public:
  struct Settings {
    double roomSize = 0.8;  // comb feedback: longer tails towards 1
    double damping = 0.4;   // high frequencies fade faster in the tail, as in a real room
  };
  explicit Reverb(Settings settings);
  // The delay lines point into storage this object owns.
  Reverb(const Reverb&) = delete;
  Reverb& operator=(const Reverb&) = delete;

  // Feeds one mono sample in and returns the wet left/right pair.
  std::array<double, 2> Process(double in);

 private:
  // One circular delay line; raw pointers into `storage_` keep the inner loop free of
  // container calls, which unoptimised builds do not inline.
  struct Line {
    double* samples = nullptr;
    std::size_t length = 0;
    std::size_t at = 0;
    double low = 0;  // damping filter state (combs only)
  };
  static constexpr std::size_t kCombs = 8;
  static constexpr std::size_t kAllPasses = 4;

  Settings settings_;
  std::vector<double> storage_;
  std::array<std::array<Line, kCombs>, 2> combs_{};
  std::array<std::array<Line, kAllPasses>, 2> allPasses_{};
};

// Feedback echo with its own delay line; `feedback` below 1 keeps it decaying.
class Echo {
 public:
  Echo(double seconds, double feedback, double toneHz);
  double Process(double in);

 private:
  std::vector<double> line_;
  std::size_t at_ = 0;
  double feedback_;
  Biquad tone_;  // each repeat darker than the last
};

// Largest absolute sample over every channel.
double Peak(const Buffer& buffer);
// Scales the whole buffer so its peak sits at `peakDb` dBFS (a silent buffer stays silent).
void NormalisePeak(Buffer& buffer, double peakDb);
void Scale(Buffer& buffer, double gain);
// Raised-cosine fades over the first / last `seconds`: both ends land exactly on zero.
void FadeIn(Buffer& buffer, double seconds);
void FadeOut(Buffer& buffer, double seconds);

// Integrated loudness in LUFS after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and
// relative gates). Used to level the music against the effects by how loud it sounds rather
// than by its peaks. A clip shorter than one block is measured as one block.
double LoudnessLufs(const Buffer& buffer);

}  // namespace soundgen
