// The background loop: sixteen bars at a calm tempo, soft pads over a walking bass, a mallet
// arpeggio with echoes, light percussion, and in the second half a simple melody.
//
// It loops without a seam by construction. Notes are written into a circular buffer one loop
// long, so a tail that rings past the end comes back in at the start, exactly where it would
// sound when the file repeats. The stateful effects (echo, room, offset filter) first run over
// the end of the loop, unheard, so that at the first sample they already hold the state they
// will have at the last one.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "tools/soundgen/clips.h"
#include "tools/soundgen/instruments.h"
#include "tools/soundgen/synth.h"

namespace soundgen {
namespace {

constexpr double kBeatsPerMinute = 100.0;  // 0.6 s a beat: a whole number of samples
constexpr double kBeat = 60.0 / kBeatsPerMinute;
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 16;
constexpr int kSecondHalfBar = 8;  // melody and rim come in here
constexpr double kSixtyDbInTimeConstants = 6.9;
constexpr double kEffectWarmupSeconds = 8.0;  // every tail below -100 dB by then
constexpr double kDcCutHz = 25.0;

constexpr uint32_t kPadSeed = 0x9AD5u;
constexpr uint32_t kArpSeed = 0xA4E9u;
constexpr uint32_t kDrumSeed = 0xD4A5u;

struct Chord {
  int bass;                // MIDI note
  std::array<int, 4> pad;  // ascending; the arpeggio plays these an octave up
};
// Voicings keep common tones (E4 on top for most of the first half) so the pads move gently.
constexpr Chord kCmaj9{36, {55, 59, 62, 64}};
constexpr Chord kAm7{45, {55, 57, 60, 64}};
constexpr Chord kFmaj7{41, {53, 57, 60, 64}};
constexpr Chord kG{43, {55, 59, 62, 67}};
constexpr Chord kEm7{40, {55, 59, 62, 64}};
constexpr Chord kDm7{38, {53, 57, 60, 62}};
constexpr Chord kG7sus4{43, {53, 55, 60, 62}};
constexpr Chord kG7{43, {53, 55, 59, 62}};
// One chord a bar. The last bar's G7 leads back to the first bar's C, so the loop's join is
// also the progression's strongest cadence.
constexpr std::array<Chord, kBars> kProgression = {
    kCmaj9, kCmaj9, kAm7, kAm7, kFmaj7, kFmaj7, kG, kG, kFmaj7, kFmaj7, kEm7, kEm7, kDm7, kDm7, kG7sus4, kG7,
};

struct MelodyNote {
  int bar;
  double beat;
  double beats;
  int midi;
};
constexpr std::array<MelodyNote, 22> kMelody = {{
    {8, 0, 1.5, 76},  {8, 1.5, 0.5, 74},  {8, 2, 1, 72},      {8, 3, 1, 69},  {9, 0, 3, 72},
    {10, 0, 1.5, 71}, {10, 1.5, 0.5, 74}, {10, 2, 2, 76},     {11, 0, 1, 79}, {11, 1, 1, 76},
    {11, 2, 2, 74},   {12, 0, 1.5, 72},   {12, 1.5, 0.5, 74}, {12, 2, 1, 77}, {12, 3, 1, 76},
    {13, 0, 3, 74},   {14, 0, 2, 72},     {14, 2, 2, 74},     {15, 0, 2, 71}, {15, 2, 1, 74},
    {15, 3, 0.5, 72}, {15, 3.5, 0.5, 71},
}};

// Which chord tone each eighth of a bar plays: up, back, up again, like a slow wave.
constexpr std::array<std::size_t, 8> kArpPattern = {0, 1, 2, 3, 2, 1, 2, 3};

// Levels of the voices against each other (the whole mix is levelled at the end).
constexpr double kPadGain = 0.06;
constexpr double kBassGain = 0.13;
constexpr double kArpGain = 0.17;
constexpr double kArpUnderMelody = 0.7;
constexpr double kMelodyGain = 0.1;
constexpr double kKickGain = 0.25;
constexpr double kShakerGain = 0.18;
constexpr double kRimGain = 0.35;

// The dry stereo bus and the two effect sends, all one loop long.
class LoopMix {
 public:
  explicit LoopMix(std::size_t frames)
      : left(frames, 0.0), right(frames, 0.0), roomSend(frames, 0.0), echoSend(frames, 0.0) {}

  // Writes a voice sample by sample from `frame` on; past the loop's end it carries on at the
  // start, which is what makes tails cross the seam.
  class Cursor {
   public:
    Cursor(LoopMix& mix, std::size_t frame)
        : left_(mix.left.data()),
          right_(mix.right.data()),
          room_(mix.roomSend.data()),
          echo_(mix.echoSend.data()),
          length_(mix.frames()),
          at_(frame % length_) {}
    void Add(double l, double r, double room, double echo) {
      left_[at_] += l;
      right_[at_] += r;
      room_[at_] += room;
      echo_[at_] += echo;
      if (++at_ == length_) at_ = 0;
    }

   private:
    // Raw pointers: this is the innermost loop of every voice, and unoptimised builds do not
    // inline container calls.
    double* left_;
    double* right_;
    double* room_;
    double* echo_;
    std::size_t length_;
    std::size_t at_;
  };

  std::size_t frames() const { return left.size(); }
  Cursor From(std::size_t frame) { return Cursor(*this, frame); }

  std::vector<double> left, right, roomSend, echoSend;
};

std::size_t BeatFrame(double bar, double beat) { return FramesFor((bar * kBeatsPerBar + beat) * kBeat); }

std::size_t TailFrames(double seconds, double release) {
  return FramesFor(seconds + release * kSixtyDbInTimeConstants);
}

void AddPad(LoopMix& mix, std::size_t start, double seconds, int midi, Noise& rng) {
  constexpr double kAttack = 0.6;
  constexpr double kRelease = 0.5;
  constexpr double kDetuneCents = 7.0;
  constexpr double kDarkHz = 500.0;
  constexpr double kOpenHz = 900.0;  // added as the note swells
  constexpr double kRoomSend = 0.5;
  const double hz = MidiToHz(midi);
  const double spread = std::pow(2.0, kDetuneCents / 1200.0);
  // Two slightly detuned saws, one leaning to each side: a slow, wide chorus.
  SawOsc a(rng.Uniform(0.0, 1.0)), b(rng.Uniform(0.0, 1.0));
  Biquad lowL, lowR;
  SampledCurve env([&](double t) { return Swell(t, kAttack, seconds, kRelease); });
  auto out = mix.From(start);
  const std::size_t n = TailFrames(seconds, kRelease);
  for (std::size_t i = 0; i < n; ++i) {
    const double level = env.Next();
    if (i % decltype(env)::kStep == 0) {
      lowL.SetLowPass(kDarkHz + kOpenHz * level);
      lowR.SetLowPass(kDarkHz + kOpenHz * level);
    }
    const double sa = a.Next(hz * spread);
    const double sb = b.Next(hz / spread);
    const double l = lowL.Process(0.7 * sa + 0.3 * sb) * level * kPadGain;
    const double r = lowR.Process(0.3 * sa + 0.7 * sb) * level * kPadGain;
    out.Add(l, r, 0.5 * (l + r) * kRoomSend, 0.0);
  }
}

using Samples = std::vector<double>;

// Where a mono voice goes: its gains into the dry left and right and into the two sends.
struct Placement {
  double left, right, room, echo;
};

void AddCopy(LoopMix& mix, std::size_t start, const Samples& voice, Placement to) {
  auto out = mix.From(start);
  const double* s = voice.data();
  for (const double* end = s + voice.size(); s != end; ++s)
    out.Add(*s * to.left, *s * to.right, *s * to.room, *s * to.echo);
}

// Voices that depend on nothing but their pitch and length are rendered once and mixed in as
// scaled copies: the arpeggio's notes, for one, use only a dozen distinct pitches.
class NoteCache {
 public:
  template <class Render>
  const Samples& Get(int midi, double seconds, Render render) {
    auto [it, fresh] = notes_.try_emplace({midi, FramesFor(seconds)});
    if (fresh) it->second = render(midi, seconds);
    return it->second;
  }

 private:
  std::map<std::pair<int, std::size_t>, Samples> notes_;
};

Samples RenderBassNote(int midi, double seconds) {
  constexpr double kAttack = 0.008;
  constexpr double kRelease = 0.08;
  constexpr double kPluckDecay = 0.25;
  const double w = kTwoPi * MidiToHz(midi) / kSampleRate;
  const double cosStep = std::cos(w), sinStep = std::sin(w);
  double c = 1.0, s = 0.0;  // rotating phasor of the fundamental
  SampledCurve env([&](double t) {
    return Swell(t, kAttack, seconds, kRelease) * (0.75 + 0.25 * std::exp(-t / kPluckDecay));
  });
  Samples out(TailFrames(seconds, kRelease));
  for (double& v : out) {
    // Soft upper harmonics let the line be heard on small speakers that drop the fundamental;
    // they come from the fundamental's phasor by the double- and triple-angle identities.
    const double tone = s + 0.3 * (2.0 * s * c) + 0.12 * s * (3.0 - 4.0 * s * s);
    v = tone * env.Next() * kBassGain;
    const double nextC = c * cosStep - s * sinStep;
    s = c * sinStep + s * cosStep;
    c = nextC;
  }
  return out;
}

Samples RenderArpNote(int midi, double /*seconds: the mallet rings out on its own*/) {
  constexpr double kDecay = 0.3;
  constexpr double kBrightness = 0.7;
  Mallet mallet(MidiToHz(midi), kDecay, kBrightness);
  Samples out(FramesFor(mallet.TailSeconds()));
  for (double& v : out) v = mallet.Next();
  return out;
}

void AddMelodyNote(LoopMix& mix, std::size_t start, double seconds, int midi) {
  constexpr double kAttack = 0.03;
  constexpr double kRelease = 0.12;
  constexpr double kVibratoHz = 5.0;
  constexpr double kVibratoDepth = 0.003;  // of the pitch, a tenth of a semitone each way
  constexpr double kVibratoDelay = 0.3;    // long notes only: short ones stay plain
  constexpr double kRoomSend = 0.35;
  constexpr double kEchoSend = 0.2;
  const double hz = MidiToHz(midi);
  SineOsc fundamental, second, third, vibrato;
  Biquad soften = Biquad::LowPass(2500.0);
  SampledCurve env([&](double t) { return Swell(t, kAttack, seconds, kRelease); });
  auto out = mix.From(start);
  const std::size_t n = TailFrames(seconds, kRelease);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double depth = kVibratoDepth * std::clamp((t - kVibratoDelay) / kVibratoDelay, 0.0, 1.0);
    const double f = hz * (1.0 + depth * vibrato.Next(kVibratoHz));
    // A soft, flute-like voice: a sine with a little of the next two harmonics.
    const double tone = fundamental.Next(f) + 0.2 * second.Next(2.0 * f) + 0.08 * third.Next(3.0 * f);
    const double s = soften.Process(tone) * env.Next() * kMelodyGain;
    out.Add(s, s, s * kRoomSend, s * kEchoSend);
  }
}

Samples RenderKick() {
  constexpr double kDecay = 0.13;
  SineOsc osc;
  SampledCurve pitch([](double t) { return Glide(t, 120.0, 50.0, 0.03); });
  SampledCurve env([](double t) { return Strike(t, 0.001, kDecay); });
  Samples out(TailFrames(0.0, kDecay));
  for (double& v : out) v = osc.Next(pitch.Next()) * env.Next();
  return out;
}

void AddShaker(LoopMix& mix, std::size_t start, double gain, uint32_t seed) {
  constexpr double kDecay = 0.025;
  constexpr double kPan = 0.3;
  Noise noise(seed);
  Biquad band = Biquad::BandPass(7500.0, 0.7);
  const auto side = EqualPowerPan(kPan);
  auto out = mix.From(start);
  const std::size_t n = TailFrames(0.0, kDecay);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double s = band.Process(noise.Next()) * Strike(t, 0.002, kDecay) * gain;
    out.Add(s * side[0], s * side[1], 0.0, 0.0);
  }
}

void AddRim(LoopMix& mix, std::size_t start, double gain, uint32_t seed) {
  constexpr double kDecay = 0.025;
  constexpr double kPan = -0.2;
  constexpr double kRoomSend = 0.4;
  Noise noise(seed);
  Biquad band = Biquad::BandPass(1700.0, 3.0);
  SineOsc body;
  const auto side = EqualPowerPan(kPan);
  auto out = mix.From(start);
  const std::size_t n = TailFrames(0.0, kDecay);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double s = (0.5 * band.Process(noise.Next()) * Strike(t, 0.0005, kDecay) +
                      0.5 * body.Next(820.0) * Strike(t, 0.0005, 0.018)) *
                     gain;
    out.Add(s * side[0], s * side[1], s * kRoomSend, 0.0);
  }
}

void AddHarmony(LoopMix& mix) {
  Noise rng(kPadSeed);
  for (int bar = 0; bar < kBars;) {
    // A chord held over several bars is one pad note, not a restrike every bar.
    int until = bar + 1;
    while (until < kBars && kProgression[static_cast<std::size_t>(until)].pad ==
                                kProgression[static_cast<std::size_t>(bar)].pad)
      ++until;
    const double seconds = (until - bar) * kBeatsPerBar * kBeat;
    for (int midi : kProgression[static_cast<std::size_t>(bar)].pad)
      AddPad(mix, BeatFrame(bar, 0), seconds, midi, rng);
    bar = until;
  }
  // Bass: a long root, then a short repeat leading into the next bar ("dum ... da-dum").
  struct BassHit {
    double beat, beats;
  };
  constexpr std::array<BassHit, 3> kBassRhythm = {{{0, 2.3}, {2.5, 0.4}, {3, 0.9}}};
  NoteCache bass;
  for (int bar = 0; bar < kBars; ++bar) {
    const int root = kProgression[static_cast<std::size_t>(bar)].bass;
    for (const BassHit& hit : kBassRhythm)
      AddCopy(mix, BeatFrame(bar, hit.beat), bass.Get(root, hit.beats * kBeat, RenderBassNote), {1, 1, 0, 0});
  }
}

void AddArpeggio(LoopMix& mix) {
  constexpr double kHumanise = 0.08;  // a slightly uneven touch, as played by hand
  constexpr double kAccent = 1.0;
  constexpr double kOffAccent = 0.75;
  constexpr double kPanWidth = 0.35;
  constexpr double kRoomSend = 0.4;
  constexpr double kEchoSend = 0.5;
  Noise rng(kArpSeed);
  NoteCache notes;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[static_cast<std::size_t>(bar)];
    const double section = bar >= kSecondHalfBar ? kArpUnderMelody : 1.0;
    for (std::size_t eighth = 0; eighth < kArpPattern.size(); ++eighth) {
      const double beat = 0.5 * static_cast<double>(eighth);
      const double accent = eighth % 2 == 0 ? kAccent : kOffAccent;
      const double gain = kArpGain * section * accent * (1.0 + rng.Uniform(-kHumanise, kHumanise));
      const double pan = eighth % 2 == 0 ? -kPanWidth : kPanWidth;
      const auto side = EqualPowerPan(pan);
      const int midi = chord.pad[kArpPattern[eighth]] + 12;
      AddCopy(mix, BeatFrame(bar, beat), notes.Get(midi, 0.0, RenderArpNote),
              {gain * side[0], gain * side[1], gain * kRoomSend, gain * kEchoSend});
    }
  }
}

void AddMelody(LoopMix& mix) {
  constexpr double kLegato = 0.92;  // of each note's length, so repeated notes re-attack
  for (const MelodyNote& n : kMelody)
    AddMelodyNote(mix, BeatFrame(n.bar, n.beat), n.beats * kBeat * kLegato, n.midi);
}

void AddPercussion(LoopMix& mix) {
  constexpr double kOffbeatShaker = 1.0;
  constexpr double kOnbeatShaker = 0.55;
  constexpr double kPickupKick = 0.6;
  uint32_t seed = kDrumSeed;
  const Samples kick = RenderKick();
  const Placement centre{kKickGain, kKickGain, 0, 0};
  const Placement pickup{kKickGain * kPickupKick, kKickGain * kPickupKick, 0, 0};
  for (int bar = 0; bar < kBars; ++bar) {
    AddCopy(mix, BeatFrame(bar, 0), kick, centre);
    AddCopy(mix, BeatFrame(bar, 2), kick, centre);
    // A soft pickup at the end of each half, to mark the turn.
    if (bar == kSecondHalfBar - 1 || bar == kBars - 1) AddCopy(mix, BeatFrame(bar, 3.5), kick, pickup);
    for (int eighth = 0; eighth < 2 * kBeatsPerBar; ++eighth) {
      const double gain = kShakerGain * (eighth % 2 == 1 ? kOffbeatShaker : kOnbeatShaker);
      AddShaker(mix, BeatFrame(bar, 0.5 * eighth), gain, ++seed);
    }
    if (bar >= kSecondHalfBar) {
      AddRim(mix, BeatFrame(bar, 1), kRimGain, ++seed);
      AddRim(mix, BeatFrame(bar, 3), kRimGain, ++seed);
    }
  }
}

// Runs `step(frame, audible)` over the loop: first, unheard, over its last `warmup` frames,
// then over all of it. An effect so warmed up starts the loop in the state it ends it in.
template <class Step>
void RunLooped(std::size_t frames, std::size_t warmup, Step step) {
  for (std::size_t i = frames - std::min(frames, warmup); i < frames; ++i) step(i, false);
  for (std::size_t i = 0; i < frames; ++i) step(i, true);
}

Buffer MixDown(const LoopMix& mix) {
  constexpr double kRoomReturn = 0.35;
  constexpr double kEchoReturn = 0.45;
  constexpr double kEchoFeedback = 0.35;
  constexpr double kEchoToneHz = 3000.0;
  const std::size_t frames = mix.frames();
  const std::size_t warmup = FramesFor(kEffectWarmupSeconds);
  Buffer out = Buffer::SilenceFrames(2, frames);

  Reverb room({.roomSize = 0.84, .damping = 0.5});
  // Echoes a dotted eighth to the left and a quarter to the right: the arpeggio ripples
  // across the field and falls into the beat's grid.
  Echo echoLeft(0.75 * kBeat, kEchoFeedback, kEchoToneHz);
  Echo echoRight(kBeat, kEchoFeedback, kEchoToneHz);
  std::array<Biquad, 2> dc = {Biquad::HighPass(kDcCutHz), Biquad::HighPass(kDcCutHz)};
  RunLooped(frames, warmup, [&](std::size_t i, bool audible) {
    const auto tail = room.Process(mix.roomSend[i]);
    const double l = mix.left[i] + kRoomReturn * tail[0] + kEchoReturn * echoLeft.Process(mix.echoSend[i]);
    const double r = mix.right[i] + kRoomReturn * tail[1] + kEchoReturn * echoRight.Process(mix.echoSend[i]);
    const double cleanL = dc[0].Process(l);
    const double cleanR = dc[1].Process(r);
    if (audible) {
      out.channels[0][i] = cleanL;
      out.channels[1][i] = cleanR;
    }
  });
  return out;
}

}  // namespace

Buffer RenderMusic() {
  LoopMix mix(BeatFrame(kBars, 0));
  AddHarmony(mix);
  AddArpeggio(mix);
  AddMelody(mix);
  AddPercussion(mix);
  Buffer out = MixDown(mix);

  // Level by loudness; if that would push the peaks over the ceiling, the ceiling wins.
  double gain = DbToGain(kMusicLoudnessLufs - LoudnessLufs(out));
  const double ceiling = DbToGain(kMusicPeakCeilingDb);
  if (Peak(out) * gain > ceiling) gain = ceiling / Peak(out);
  Scale(out, gain);
  return out;
}

}  // namespace soundgen
