// The six one-shot effects. Each is a few layers summed sample by sample: a pitched body, a
// noise transient for the attack, and where it helps a short room. Times are in seconds.
#include <array>
#include <cmath>

#include "tools/soundgen/clips.h"
#include "tools/soundgen/instruments.h"
#include "tools/soundgen/synth.h"

namespace soundgen {
namespace {

constexpr double kDcCutHz = 25.0;  // pitch drops leave a little offset behind
constexpr double kOnsetFadeSeconds = 0.0008;

// Fixed seeds: the noise in every sound is the same on every build.
constexpr uint32_t kClickSeed = 0xC11C4u;
constexpr uint32_t kBreakSeed = 0xB4EA4u;
constexpr uint32_t kFireSeed = 0xF14E5u;
constexpr uint32_t kDeathSeed = 0xDEAD5u;

// Fills a mono buffer of `seconds` from `sample(t)`, called once per sample in time order.
template <class SampleFn>
Buffer RenderMono(double seconds, SampleFn sample) {
  Buffer b = Buffer::Silence(1, seconds);
  auto& out = b.channels[0];
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = sample(static_cast<double>(i) / kSampleRate);
  return b;
}

// The common last steps: no offset, ends that land on zero, and the clip's peak level.
void Finish(Buffer& b, double fadeOutSeconds, double peakDb) {
  for (auto& ch : b.channels) {
    Biquad dc = Biquad::HighPass(kDcCutHz);
    for (double& s : ch) s = dc.Process(s);
  }
  FadeIn(b, kOnsetFadeSeconds);
  FadeOut(b, fadeOutSeconds);
  NormalisePeak(b, peakDb);
}

// A small room folded back into a mono effect; `wet` is the share of the room in the result.
void AddRoom(Buffer& b, Reverb::Settings room, double wet) {
  Reverb reverb(room);
  for (double& s : b.channels[0]) {
    const auto tail = reverb.Process(s);
    s = s * (1.0 - wet) + 0.5 * (tail[0] + tail[1]) * wet;
  }
}

// Resonant modes of the shattering ring: inharmonic partials, the higher ones shorter, which
// is what makes a hit read as a hard object rather than a drum.
struct Mode {
  double ratio;
  double gain;
  double decay;
};

class ModalBody {
 public:
  ModalBody(double baseHz, std::span<const Mode> modes, double decayScale, Noise& detune) {
    for (const Mode& m : modes) {
      // A touch of random detune keeps the modes from beating in a regular, synthetic way.
      voices_.push_back({SineOsc(), baseHz * m.ratio * (1.0 + detune.Uniform(-0.012, 0.012)), m.gain,
                         m.decay * decayScale});
    }
  }
  double At(double t) {
    double sum = 0.0;
    for (Voice& v : voices_) sum += v.osc.Next(v.hz) * v.gain * Strike(t, 0.0005, v.decay);
    return sum;
  }

 private:
  struct Voice {
    SineOsc osc;
    double hz, gain, decay;
  };
  std::vector<Voice> voices_;
};

constexpr std::array<Mode, 5> kRingModes = {{
    {1.0, 1.0, 0.08},
    {1.53, 0.6, 0.06},
    {2.31, 0.45, 0.045},
    {3.17, 0.3, 0.03},
    {4.41, 0.2, 0.02},
}};

// Debris ticking away after a smash: short noise grains at given times and levels.
struct Grain {
  double at;
  double gain;
  double decay;
};

double Grains(std::span<const Grain> grains, double t, double noise) {
  double sum = 0.0;
  for (const Grain& g : grains) sum += g.gain * Strike(t - g.at, 0.0003, g.decay);
  return sum * noise;
}

}  // namespace

Buffer RenderClick() {
  constexpr double kLength = 0.06;
  Noise noise(kClickSeed);
  Biquad air = Biquad::BandPass(3200.0, 1.2);
  Biquad soften = Biquad::LowPass(6000.0);
  SineOsc body, tick;
  Buffer b = RenderMono(kLength, [&](double t) {
    // A small "tock": a wooden body whose pitch settles, a brief tick above it, a breath of air.
    const double s = 0.8 * body.Next(Glide(t, 1350.0, 1100.0, 0.004)) * Strike(t, 0.0008, 0.007) +
                     0.3 * tick.Next(2400.0) * Strike(t, 0.0004, 0.003) +
                     0.25 * air.Process(noise.Next()) * Strike(t, 0.0002, 0.0015);
    return soften.Process(s);
  });
  Finish(b, 0.015, kEffectPeakDb);
  return b;
}

Buffer RenderJump() {
  constexpr double kLength = 0.18;
  SineOsc tone, overtone, thump;
  Biquad soften = Biquad::LowPass(3500.0);
  Buffer b = RenderMono(kLength, [&](double t) {
    // A rounded "bloop" that rises a little, like a rubber ball leaving the floor, over a soft
    // contact thump. Sine layers only: it plays on every bounce and must never sound harsh.
    const double hz = Glide(t, 330.0, 470.0, 0.03);
    const double s = tone.Next(hz) * Strike(t, 0.002, 0.04) +
                     0.18 * overtone.Next(2.0 * hz) * Strike(t, 0.002, 0.02) +
                     0.6 * thump.Next(Glide(t, 160.0, 70.0, 0.012)) * Strike(t, 0.001, 0.022);
    return soften.Process(s);
  });
  Finish(b, 0.04, kEffectPeakDb);
  return b;
}

Buffer RenderBreak() {
  constexpr double kLength = 0.4;
  constexpr std::array<Grain, 5> kDebris = {{
      {0.028, 0.45, 0.004},
      {0.052, 0.32, 0.004},
      {0.081, 0.24, 0.003},
      {0.118, 0.16, 0.003},
      {0.160, 0.10, 0.003},
  }};
  Noise snapNoise(kBreakSeed), crunchNoise(kBreakSeed + 1), debrisNoise(kBreakSeed + 2),
      detune(kBreakSeed + 3);
  Biquad snapFilter = Biquad::HighPass(1800.0);
  Biquad crunchFilter = Biquad::BandPass(3000.0, 0.9);
  Biquad debrisFilter = Biquad::BandPass(4500.0, 1.5);
  Biquad soften = Biquad::LowPass(9000.0);
  ModalBody body(700.0, kRingModes, 1.0, detune);
  SineOsc thump;
  Buffer b = RenderMono(kLength, [&](double t) {
    const double s = 1.3 * snapFilter.Process(snapNoise.Next()) * Strike(t, 0.0003, 0.012) +
                     0.9 * crunchFilter.Process(crunchNoise.Next()) * Strike(t, 0.001, 0.04) +
                     0.45 * body.At(t) +
                     0.45 * thump.Next(Glide(t, 190.0, 80.0, 0.015)) * Strike(t, 0.001, 0.035) +
                     debrisFilter.Process(Grains(kDebris, t, debrisNoise.Next()));
    return soften.Process(SoftClip(1.2 * s));
  });
  AddRoom(b, {.roomSize = 0.5, .damping = 0.5}, 0.12);
  Finish(b, 0.06, kEffectPeakDb);
  return b;
}

Buffer RenderFireBreak() {
  constexpr double kLength = 0.75;
  constexpr std::size_t kCrackles = 18;
  constexpr double kCrackleStart = 0.04;
  constexpr double kCrackleSpan = 0.56;
  Noise blastNoise(kFireSeed), crunchNoise(kFireSeed + 1), crackleNoise(kFireSeed + 2), detune(kFireSeed + 3),
      scatter(kFireSeed + 4);
  // Fire crackle: grains bunched towards the start and thinning out, each a little different.
  std::array<Grain, kCrackles> crackles{};
  for (Grain& g : crackles) {
    const double at = kCrackleStart + kCrackleSpan * std::pow(scatter.Uniform(0.0, 1.0), 1.7);
    g = {at, 0.5 * std::exp(-at / 0.25) * scatter.Uniform(0.5, 1.0), scatter.Uniform(0.002, 0.005)};
  }
  Biquad blastFilter = Biquad::LowPass(6000.0);
  Biquad crunchFilter = Biquad::BandPass(1800.0, 0.8);
  Biquad crackleFilter = Biquad::BandPass(3500.0, 0.7);
  Biquad soften = Biquad::LowPass(8000.0);
  ModalBody body(420.0, kRingModes, 1.6, detune);
  SineOsc thump;
  std::size_t sample = 0;
  Buffer b = RenderMono(kLength, [&](double t) {
    // The filter over the blast closes as it fades: a "whoomp" rather than a hiss.
    constexpr std::size_t kSweepEvery = 16;
    if (sample++ % kSweepEvery == 0) blastFilter.SetLowPass(Glide(t, 6000.0, 350.0, 0.09));
    // The thump is driven into saturation: its harmonics carry the weight to phone speakers
    // that cannot play the fundamental.
    const double boom = SoftClip(2.2 * thump.Next(Glide(t, 130.0, 45.0, 0.035)) * Strike(t, 0.0015, 0.12));
    const double s = 0.9 * boom + 0.8 * blastFilter.Process(blastNoise.Next()) * Strike(t, 0.001, 0.13) +
                     0.5 * crunchFilter.Process(crunchNoise.Next()) * Strike(t, 0.001, 0.07) +
                     0.3 * body.At(t) + crackleFilter.Process(Grains(crackles, t, crackleNoise.Next()));
    return soften.Process(SoftClip(1.1 * s));
  });
  AddRoom(b, {.roomSize = 0.7, .damping = 0.45}, 0.2);
  Finish(b, 0.12, kEffectPeakDb);
  return b;
}

Buffer RenderVictory() {
  constexpr double kLength = 1.6;
  struct Note {
    double at;
    double midi;
    double decay;
    double gain;
    double pan;
  };
  // A rising C major arpeggio landing on a ringing chord, with two sparkles above it.
  constexpr std::array<Note, 11> kNotes = {{
      {0.00, 67, 0.25, 0.60, -0.3},  // G4
      {0.09, 72, 0.25, 0.60, -0.1},  // C5
      {0.18, 76, 0.25, 0.60, 0.1},   // E5
      {0.27, 79, 0.25, 0.60, 0.3},   // G5
      {0.40, 60, 0.60, 0.40, 0.0},   // C4
      {0.40, 72, 0.55, 0.50, -0.2},  // C5
      {0.40, 76, 0.55, 0.45, 0.2},   // E5
      {0.40, 79, 0.55, 0.45, -0.1},  // G5
      {0.40, 84, 0.55, 0.50, 0.1},   // C6
      {0.46, 88, 0.20, 0.15, 0.5},   // E6
      {0.53, 91, 0.20, 0.15, -0.5},  // G6
  }};
  Buffer b = Buffer::Silence(2, kLength);
  Reverb::Settings hall{.roomSize = 0.78, .damping = 0.4};
  Reverb reverb(hall);
  std::vector<double> send(b.frames(), 0.0);
  for (const Note& n : kNotes) {
    Mallet mallet(MidiToHz(n.midi), n.decay, 0.8);
    const auto pan = EqualPowerPan(n.pan);
    const std::size_t from = FramesFor(n.at);
    for (std::size_t i = from; i < b.frames(); ++i) {
      const double s = mallet.Next() * n.gain;
      b.channels[0][i] += s * pan[0];
      b.channels[1][i] += s * pan[1];
      send[i] += s;
    }
  }
  constexpr double kWet = 0.25;
  for (std::size_t i = 0; i < b.frames(); ++i) {
    const auto tail = reverb.Process(send[i]);
    for (std::size_t c = 0; c < 2; ++c) b.channels[c][i] += tail[c] * kWet;
  }
  Finish(b, 0.25, kEffectPeakDb);
  return b;
}

Buffer RenderDeath() {
  constexpr double kLength = 0.5;
  constexpr double kFallSeconds = 0.35;
  constexpr double kFallOctaves = 1.2;
  Noise noise(kDeathSeed);
  Biquad bodyFilter = Biquad::LowPass(280.0, 0.9);
  Biquad toneFilter = Biquad::LowPass(1000.0);
  SineOsc thud, fall, fallOvertone;
  Buffer b = RenderMono(kLength, [&](double t) {
    // A dull body blow and a short falling tone: the run is over, without a harsh buzzer.
    const double thudPart = SoftClip(1.6 * thud.Next(Glide(t, 100.0, 40.0, 0.05)) * Strike(t, 0.002, 0.11));
    const double bodyPart = 1.5 * bodyFilter.Process(noise.Next()) * Strike(t, 0.001, 0.05);
    const double hz = 300.0 * std::pow(2.0, -kFallOctaves * std::min(t, kFallSeconds) / kFallSeconds);
    const double fallPart = toneFilter.Process(fall.Next(hz) + 0.25 * fallOvertone.Next(2.0 * hz)) *
                            Strike(t - 0.01, 0.012, 0.14);
    return thudPart + bodyPart + 0.35 * fallPart;
  });
  Finish(b, 0.1, kEffectPeakDb);
  return b;
}

}  // namespace soundgen
