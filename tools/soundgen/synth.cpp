/*
 * Supplies the building blocks of synthesis: unit conversions, envelopes, oscillators, filters, a
 * reverb, an echo, and the measuring and levelling of whole buffers. The envelopes depend only on
 * the time passed in, while the noise, oscillators, filters and effects move on by one sample per
 * call, so they must be called in sample order and not shared between signals. Biquad also works
 * inside other parts: it darkens the repeats in Echo and weights the signal in LoudnessLufs.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace soundgen {
namespace {

// Delay lengths of the room, in samples at 44.1 kHz: mutually prime-ish so the echoes never
// line up into a pitched ring (the well-known Freeverb tuning).
constexpr std::array<std::size_t, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> kAllPassLengths = {556, 441, 341, 225};
constexpr std::size_t kStereoSpread = 23;
constexpr double kReverbInputGain = 0.015;  // eight combs in parallel sum loudly
constexpr double kReverbOutputGain = 3.0;
constexpr double kAllPassFeedback = 0.5;

// BS.1770 K-weighting: a shelf for the head's boost of the upper range, then a high-pass
// for the ear's loss of the lowest one. The standard gives coefficients for 48 kHz only;
// these analogue parameters reproduce them exactly there and give the same curve at 44.1 kHz.
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfDb = 3.999843853973347;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kRumbleHz = 38.13547087602444;
constexpr double kRumbleQ = 0.5003270373238773;
constexpr double kLoudnessOffset = -0.691;
constexpr double kBlockSeconds = 0.4;
constexpr double kBlockHopSeconds = 0.1;
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;

// Correction for a saw's jump, with t the phase in cycles and dt its step per sample. It is
// nonzero only within one step of the wrap, running from 0 up to 1 just before it and from -1 back
// to 0 just after.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The tangent pre-warps the corner so that it lands on the right frequency after the bilinear
// transform. The gain is 1 at 0 Hz and rises to high, about 1.585, at the top of the band.
Biquad HeadShelf() {
  const double k = std::tan(kPi * kShelfHz / kSampleRate);
  const double high = std::pow(10.0, kShelfDb / 20.0);
  const double band = std::pow(high, kShelfBandExponent);
  return Biquad::FromCoefficients(high + band * k / kShelfQ + k * k, 2.0 * (k * k - high),
                                  high - band * k / kShelfQ + k * k, 1.0 + k / kShelfQ + k * k,
                                  2.0 * (k * k - 1.0), 1.0 - k / kShelfQ + k * k);
}

Biquad RumbleCut() {
  const double k = std::tan(kPi * kRumbleHz / kSampleRate);
  return Biquad::FromCoefficients(1.0, -2.0, 1.0, 1.0 + k / kRumbleQ + k * k, 2.0 * (k * k - 1.0),
                                  1.0 - k / kRumbleQ + k * k);
}

// Silence becomes minus infinity, which is above no gate, so silent blocks drop out of the
// averages.
double MeanSquareToLufs(double meanSquare) {
  return meanSquare > 0.0 ? kLoudnessOffset + 10.0 * std::log10(meanSquare)
                          : -std::numeric_limits<double>::infinity();
}

}  // namespace

Buffer Buffer::Silence(int channelCount, double seconds) {
  return SilenceFrames(channelCount, FramesFor(seconds));
}

Buffer Buffer::SilenceFrames(int channelCount, std::size_t frames) {
  Buffer b;
  b.channels.assign(static_cast<std::size_t>(channelCount), std::vector<double>(frames, 0.0));
  return b;
}

// Rounds to the nearest frame: 0.1 s at 44.1 kHz is 4410. Seconds must not be negative, because
// the result is unsigned.
std::size_t FramesFor(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double GainToDb(double gain) {
  return gain > 0.0 ? 20.0 * std::log10(gain) : -std::numeric_limits<double>::infinity();
}

double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Rises from 0 to 1 along half a cosine, then falls to about 0.37 after each further decay
// seconds. An attack of 0 skips the rise and its division.
double Strike(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
  return std::exp(-(t - attack) / decay);
}

// Times count from the note's start, and release is a time constant, not a length. With an attack
// of 0.6 s and releaseStart at 0.3 s, the fall begins from 0.5.
double Swell(double t, double attack, double releaseStart, double release) {
  if (t < 0.0) return 0.0;
  const double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
  if (t < releaseStart) return rise;
  // The release starts from wherever the rise had got to, so a note shorter than its attack
  // still falls away smoothly.
  const double atRelease = releaseStart < attack ? 0.5 - 0.5 * std::cos(kPi * releaseStart / attack) : 1.0;
  return atRelease * std::exp(-(t - releaseStart) / release);
}

// Covers about 63% of the way in tau seconds: from 120 to 50 with tau 0.03, the value at 0.03 s is
// about 75.8.
double Glide(double t, double from, double to, double tau) { return to + (from - to) * std::exp(-t / tau); }

double SoftClip(double x) { return std::tanh(x); }

// A xorshift generator, so equal seeds replay equal noise. The state must not be zero, as zero
// maps to itself and the output would stick at -1.
double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

// The phase is accumulated in cycles rather than computed from time, so hz may change on every
// call without a click.
double SineOsc::Next(double hz) {
  const double out = std::sin(kTwoPi * phase_);
  phase_ += hz / kSampleRate;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return out;
}

double SawOsc::Next(double hz) {
  const double dt = hz / kSampleRate;
  // Just before the wrap the plain saw is near 1 and the correction near 1; just after, both are
  // near -1. The output therefore passes through 0 instead of leaping, which reduces aliasing.
  const double out = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= std::floor(phase_);
  return out;
}

Biquad Biquad::LowPass(double hz, double q) {
  Biquad f;
  f.SetLowPass(hz, q);
  return f;
}

// Replaces the coefficients but keeps the filter's memory, so a cutoff can be moved while a note
// sounds, as AddPad does. The cutoff must stay below half the sample rate.
void Biquad::SetLowPass(double hz, double q) {
  const double w0 = kTwoPi * hz / kSampleRate;
  const double cosw = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * q);
  Set((1.0 - cosw) / 2.0, 1.0 - cosw, (1.0 - cosw) / 2.0, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
}

Biquad Biquad::HighPass(double hz, double q) {
  const double w0 = kTwoPi * hz / kSampleRate;
  const double cosw = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * q);
  Biquad f;
  f.Set((1.0 + cosw) / 2.0, -(1.0 + cosw), (1.0 + cosw) / 2.0, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  const double w0 = kTwoPi * hz / kSampleRate;
  const double cosw = std::cos(w0);
  const double alpha = std::sin(w0) / (2.0 * q);
  Biquad f;
  f.Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cosw, 1.0 - alpha);  // 0 dB at the centre
  return f;
}

Biquad Biquad::FromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad f;
  f.Set(b0, b1, b2, a0, a1, a2);
  return f;
}

// Dividing by a0 here spares Process a division on every sample.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

// Transposed direct form II, which needs just two stored values. z1_ must be updated first because
// it uses the z2_ of the previous sample.
double Biquad::Process(double x) {
  const double y = b0_ * x + z1_;
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return y;
}

// All delay lines share one allocation. It gets its full size before any pointer into it is taken,
// since growing it later could move the samples. The first loop must count exactly what the second
// hands out. The right side's lines are 23 samples longer, so the two tails differ and sound wide.
Reverb::Reverb(Settings settings) : settings_(settings) {
  std::size_t total = 0;
  for (std::size_t side = 0; side < 2; ++side) {
    for (std::size_t length : kCombLengths) total += length + side * kStereoSpread;
    for (std::size_t length : kAllPassLengths) total += length + side * kStereoSpread;
  }
  storage_.assign(total, 0.0);
  double* next = storage_.data();
  auto carve = [&](Line& line, std::size_t length) {
    line.samples = next;
    line.length = length;
    next += length;
  };
  for (std::size_t side = 0; side < 2; ++side) {
    const std::size_t spread = side * kStereoSpread;
    for (std::size_t i = 0; i < kCombs; ++i) carve(combs_[side][i], kCombLengths[i] + spread);
    for (std::size_t i = 0; i < kAllPasses; ++i) carve(allPasses_[side][i], kAllPassLengths[i] + spread);
  }
}

// On each side, parallel combs build the decaying tail and all-passes in series then thicken it.
// Only the wet signal is returned. roomSize must stay below 1 for the tail to die away; at 0.84 a
// trip round a comb costs low frequencies about 1.5 dB.
std::array<double, 2> Reverb::Process(double in) {
  const double input = in * kReverbInputGain;
  const double feedback = settings_.roomSize;
  const double damping = settings_.damping;
  std::array<double, 2> out{};
  for (std::size_t side = 0; side < 2; ++side) {
    double sum = 0.0;
    for (Line& c : combs_[side]) {
      double& slot = c.samples[c.at];
      const double delayed = slot;
      // A one-pole low-pass inside the loop, so high frequencies fade faster than low ones, as in
      // a real room. A damping of 0 would turn it off.
      c.low = delayed * (1.0 - damping) + c.low * damping;
      slot = input + c.low * feedback;
      if (++c.at == c.length) c.at = 0;
      sum += delayed;
    }
    for (Line& a : allPasses_[side]) {
      double& slot = a.samples[a.at];
      const double delayed = slot;
      slot = sum + delayed * kAllPassFeedback;
      if (++a.at == a.length) a.at = 0;
      sum = delayed - sum;
    }
    out[side] = sum * kReverbOutputGain;
  }
  return out;
}

// The line holds at least one sample, so Process has a valid slot to read even for a delay of 0.
Echo::Echo(double seconds, double feedback, double toneHz)
    : line_(std::max<std::size_t>(1, FramesFor(seconds)), 0.0),
      feedback_(feedback),
      tone_(Biquad::LowPass(toneHz)) {}

// Reading the slot before overwriting it makes the delay exactly the line's length. The input
// itself is not returned, only its echoes: the first comes back at full level, later ones darker
// and scaled by the feedback, so 0.35 gives 1, 0.35, 0.1225 before the filter.
double Echo::Process(double in) {
  const double delayed = line_[at_];
  line_[at_] = in + tone_.Process(delayed) * feedback_;
  if (++at_ == line_.size()) at_ = 0;
  return delayed;
}

double Peak(const Buffer& buffer) {
  double peak = 0.0;
  for (const auto& ch : buffer.channels)
    for (double s : ch) peak = std::max(peak, std::abs(s));
  return peak;
}

void Scale(Buffer& buffer, double gain) {
  for (auto& ch : buffer.channels)
    for (double& s : ch) s *= gain;
}

// A silent buffer is left alone, as its peak of 0 cannot be divided by.
void NormalisePeak(Buffer& buffer, double peakDb) {
  const double peak = Peak(buffer);
  if (peak > 0.0) Scale(buffer, DbToGain(peakDb) / peak);
}

// The first sample becomes 0 and the gain stops just short of 1 at sample n - 1, so it meets the
// untouched samples smoothly. With n at 0 the loop and its division are skipped.
void FadeIn(Buffer& buffer, double seconds) {
  for (auto& ch : buffer.channels) {
    const std::size_t n = std::min(ch.size(), FramesFor(seconds));
    for (std::size_t i = 0; i < n; ++i)
      ch[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
  }
}

// The mirror of FadeIn: k counts back from the end, so the last sample becomes exactly 0.
void FadeOut(Buffer& buffer, double seconds) {
  for (auto& ch : buffer.channels) {
    const std::size_t n = std::min(ch.size(), FramesFor(seconds));
    for (std::size_t k = 0; k < n; ++k)
      ch[ch.size() - 1 - k] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / static_cast<double>(n));
  }
}

double LoudnessLufs(const Buffer& buffer) {
  const std::size_t frames = buffer.frames();
  if (frames == 0) return -std::numeric_limits<double>::infinity();
  const std::size_t block = std::min(frames, FramesFor(kBlockSeconds));
  const std::size_t hop = FramesFor(kBlockHopSeconds);
  // One second at 44.1 kHz has 44100 frames, blocks of 17640 and a hop of 4410, which gives 7
  // blocks. A clip shorter than 0.4 s is measured as a single block, and leftover frames too few
  // for another hop are not counted.
  const std::size_t blockCount = 1 + (frames - block) / hop;

  // Per block, the K-weighted mean square summed over channels (every channel weighs 1 for
  // mono and stereo layouts).
  std::vector<double> blockPower(blockCount, 0.0);
  for (const auto& ch : buffer.channels) {
    // Fresh filters per channel, so that no channel starts with the memory of the one before.
    Biquad shelf = HeadShelf();
    Biquad rumble = RumbleCut();
    std::vector<double> squared(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const double z = rumble.Process(shelf.Process(ch[i]));
      squared[i] = z * z;
    }
    // Running sum, so each overlapping block costs two lookups.
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + squared[i];
    for (std::size_t j = 0; j < blockCount; ++j) {
      const std::size_t from = j * hop;
      blockPower[j] += (prefix[from + block] - prefix[from]) / static_cast<double>(block);
    }
  }

  // Averages power, not decibels, over the blocks above the gate. When none passes it returns 0,
  // which stands for silence.
  auto gatedMean = [&](double gateLufs) {
    double sum = 0.0;
    std::size_t kept = 0;
    for (double p : blockPower) {
      if (MeanSquareToLufs(p) > gateLufs) {
        sum += p;
        ++kept;
      }
    }
    return kept > 0 ? sum / static_cast<double>(kept) : 0.0;
  };
  // The first pass sets the gate for the second, so pauses do not pull the result down. Blocks at
  // -20 and -40 LUFS average about -23 in power, the gate lands near -33, the quiet block drops
  // out and the result is -20.
  const double relativeGate = MeanSquareToLufs(gatedMean(kAbsoluteGateLufs)) + kRelativeGateLu;
  return MeanSquareToLufs(gatedMean(relativeGate));
}

}  // namespace soundgen
