#include "tools/soundgen/synth.h"

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

namespace soundgen {
namespace {

Buffer Sine(int channels, double hz, double amplitude, double seconds) {
  Buffer b = Buffer::Silence(channels, seconds);
  for (auto& ch : b.channels)
    for (std::size_t i = 0; i < ch.size(); ++i)
      ch[i] = amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / kSampleRate);
  return b;
}

struct LoudnessCase {
  const char* name;
  int channels;
  double amplitude;
  double lufs;
};
void PrintTo(const LoudnessCase& c, std::ostream* os) { *os << c.name; }

class LoudnessTest : public ::testing::TestWithParam<LoudnessCase> {};

// The standard's own calibration: a full-scale 997 Hz sine in one channel reads -3.01 LUFS,
// and every channel adds its power.
TEST_P(LoudnessTest, MatchesTheCalibrationTone) {
  const LoudnessCase& c = GetParam();
  EXPECT_NEAR(LoudnessLufs(Sine(c.channels, 997.0, c.amplitude, 3.0)), c.lufs, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Tones, LoudnessTest,
                         ::testing::Values(LoudnessCase{"MonoFullScale", 1, 1.0, -3.01},
                                           LoudnessCase{"StereoFullScale", 2, 1.0, 0.0},
                                           LoudnessCase{"MonoMinus20dB", 1, 0.1, -23.01}));

TEST(Loudness, SilenceIsGatedOut) {
  // A tone followed by as long a silence: the gates drop the silent blocks, so the reading
  // stays that of the tone instead of falling by 3 dB.
  Buffer b = Sine(1, 997.0, 0.1, 5.0);
  b.channels[0].resize(2 * b.frames(), 0.0);
  EXPECT_NEAR(LoudnessLufs(b), -23.01, 0.2);
}

// Power of `x` at `hz` (Goertzel); over a whole second every integer frequency is a bin.
double PowerAt(const std::vector<double>& x, double hz) {
  const double k = 2.0 * std::cos(kTwoPi * hz / kSampleRate);
  double s1 = 0.0, s2 = 0.0;
  for (double v : x) {
    const double s = v + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(x.size() * x.size());
}

TEST(SawOsc, FoldsBackFarLessThanANaiveSaw) {
  // At 3.5 kHz the 12th harmonic (42 kHz) folds down to 2.1 kHz and the 11th to 5.6 kHz:
  // inharmonic tones a naive ramp puts well within hearing.
  constexpr double kHz = 3500.0;
  constexpr std::array<double, 2> kAliases = {2100.0, 5600.0};
  SawOsc blep;
  std::vector<double> smooth(kSampleRate), naive(kSampleRate);
  double phase = 0.0;
  for (std::size_t i = 0; i < smooth.size(); ++i) {
    smooth[i] = blep.Next(kHz);
    naive[i] = 2.0 * phase - 1.0;
    phase += kHz / kSampleRate;
    phase -= std::floor(phase);
  }
  const double fundamental = PowerAt(smooth, kHz);
  for (double alias : kAliases) {
    const double blepDb = 10.0 * std::log10(PowerAt(smooth, alias) / fundamental);
    const double naiveDb = 10.0 * std::log10(PowerAt(naive, alias) / fundamental);
    EXPECT_LT(blepDb, naiveDb - 15.0) << "alias at " << alias << " Hz";
    EXPECT_LT(blepDb, -40.0) << "alias at " << alias << " Hz";
  }
}

TEST(Fades, BothEndsLandOnZeroWithoutSteps) {
  Buffer b = Buffer::Silence(2, 0.1);
  for (auto& ch : b.channels) std::fill(ch.begin(), ch.end(), 1.0);
  FadeIn(b, 0.01);
  FadeOut(b, 0.01);
  const std::size_t fade = FramesFor(0.01);
  for (const auto& ch : b.channels) {
    EXPECT_EQ(ch.front(), 0.0);
    EXPECT_EQ(ch.back(), 0.0);
    for (std::size_t i = 1; i < fade; ++i) {
      EXPECT_GE(ch[i], ch[i - 1]) << "the fade-in falls back at " << i;
      EXPECT_LT(ch[i] - ch[i - 1], 0.01) << "the fade-in jumps at " << i;
    }
    EXPECT_EQ(ch[fade], 1.0) << "the middle is untouched";
  }
}

TEST(Envelopes, StrikeAndSwellRiseFromZeroAndFallAway) {
  EXPECT_EQ(Strike(-0.001, 0.01, 0.1), 0.0);
  EXPECT_EQ(Strike(0.0, 0.01, 0.1), 0.0);
  EXPECT_DOUBLE_EQ(Strike(0.01, 0.01, 0.1), 1.0);
  EXPECT_NEAR(Strike(0.11, 0.01, 0.1), std::exp(-1.0), 1e-12);
  // A note released during its attack falls from where it had got to, not from full level.
  const double atRelease = Swell(0.005, 0.01, 0.005, 0.1);
  EXPECT_GT(atRelease, 0.0);
  EXPECT_LT(atRelease, 1.0);
  EXPECT_NEAR(Swell(0.105, 0.01, 0.005, 0.1), atRelease * std::exp(-1.0), 1e-12);
}

TEST(SampledCurve, FollowsItsCurveClosely) {
  SampledCurve curve([](double t) { return Strike(t, 0.01, 0.05); });
  double worst = 0.0;
  for (std::size_t i = 0; i < FramesFor(0.3); ++i)
    worst =
        std::max(worst, std::abs(curve.Next() - Strike(static_cast<double>(i) / kSampleRate, 0.01, 0.05)));
  EXPECT_LT(worst, 0.005);
}

}  // namespace
}  // namespace soundgen
