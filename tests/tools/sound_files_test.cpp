// The sound files exactly as the build wrote them, read back through the engine's parser (and
// the music through libvorbis's decoder).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "engine/audio/ogg_format.h"
#include "engine/audio/wav_format.h"
#include "tools/soundgen/clips.h"
#include "tools/soundgen/ogg_writer.h"
#include "tools/soundgen/synth.h"
#include "tools/soundgen/wav_writer.h"

namespace soundgen {
namespace {

constexpr double kFullScale = 32768.0;

struct SoundFile {
  std::vector<uint8_t> bytes;
  engine::WavFormat format;
  Buffer samples;  // decoded to +-1
};

SoundFile Load(std::string_view name) {
  SoundFile f;
  const std::string path = std::string(VORLINTZ_TEST_SOUND_DIR) + "/" + std::string(name);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    ADD_FAILURE() << "missing " << path << " (the vorlintz_sounds target writes it)";
    return f;
  }
  f.bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
  std::string error;
  if (name.ends_with(".ogg")) {
    // The layout as the game reads it from the pages, the samples as libvorbis decodes them.
    if (!engine::ParseOggVorbis(f.bytes, f.format, error)) {
      ADD_FAILURE() << path << ": " << error;
      return f;
    }
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
      ADD_FAILURE() << path << ": libvorbisfile cannot open it";
      return f;
    }
    const auto total = static_cast<std::size_t>(ov_pcm_total(&vf, -1));
    EXPECT_EQ(total, f.format.frameCount()) << "the pages' length is the decoded length";
    f.samples = Buffer::SilenceFrames(f.format.channels, total);
    std::size_t at = 0;
    int section = 0;
    float** pcm = nullptr;
    long got = 0;
    while (at < total && (got = ov_read_float(&vf, &pcm, 4096, &section)) > 0) {
      for (int c = 0; c < f.format.channels; ++c)
        for (long i = 0; i < got && at + static_cast<std::size_t>(i) < total; ++i)
          f.samples.channels[static_cast<std::size_t>(c)][at + static_cast<std::size_t>(i)] = pcm[c][i];
      at += static_cast<std::size_t>(got);
    }
    ov_clear(&vf);
    return f;
  }
  if (!engine::WavFormat::Parse(f.bytes, f.format, error)) {
    ADD_FAILURE() << path << ": " << error;
    return f;
  }
  const auto channels = static_cast<std::size_t>(f.format.channels);
  f.samples = Buffer::SilenceFrames(f.format.channels, f.format.frameCount());
  for (std::size_t i = 0; i < f.format.frameCount() * channels; ++i) {
    const std::size_t at = f.format.dataOffset + 2 * i;
    const auto raw = static_cast<int16_t>(static_cast<uint16_t>(f.bytes[at] | (f.bytes[at + 1] << 8)));
    f.samples.channels[i % channels][i / channels] = raw / kFullScale;
  }
  return f;
}

const ClipRecipe& Recipe(std::string_view name) {
  for (const ClipRecipe& c : AllClips())
    if (c.fileName == name) return c;
  ADD_FAILURE() << name << " is not in the generator's table";
  return AllClips().front();
}

struct ClipCase {
  std::string_view file;
  double minSeconds;
  double maxSeconds;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.file; }

// Lengths that suit how each is heard: the frequent ones short, the jingle about a second and a
// half, the music long enough not to be noticed repeating.
constexpr std::array<ClipCase, 7> kClips = {{
    {"click.wav", 0.03, 0.1},
    {"jump.wav", 0.1, 0.25},
    {"break.wav", 0.2, 0.5},
    {"fire_break.wav", 0.4, 1.0},
    {"victory.wav", 1.2, 2.0},
    {"death.wav", 0.25, 0.7},
    {"music.ogg", 30.0, 60.0},
}};

class SoundFileTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SoundFileTest, Is16BitPcmAt44100WithTheExpectedLength) {
  const SoundFile f = Load(GetParam().file);
  EXPECT_EQ(f.format.encoding, engine::WavFormat::Encoding::Pcm);
  EXPECT_EQ(f.format.bitsPerSample, 16);
  EXPECT_EQ(f.format.sampleRate, 44100);
  EXPECT_TRUE(f.format.channels == 1 || f.format.channels == 2) << f.format.channels;
  if (!GetParam().file.ends_with(".ogg")) {
    EXPECT_EQ(f.format.dataOffset + f.format.dataSize, f.bytes.size());
  }
  EXPECT_GE(f.format.durationSeconds(), GetParam().minSeconds);
  EXPECT_LE(f.format.durationSeconds(), GetParam().maxSeconds);
}

TEST_P(SoundFileTest, StaysClearOfFullScale) {
  const SoundFile f = Load(GetParam().file);
  const double peakDb = GainToDb(Peak(f.samples));
  EXPECT_LE(peakDb, kEffectPeakDb + 0.1) << "no clipping, and headroom for overlapping sounds";
  EXPECT_GT(peakDb, -12.0) << "and not needlessly quiet";
}

TEST_P(SoundFileTest, IsWhatTheGeneratorRendersNow) {
  // Fixed seeds and no clock: a fresh render matches the file byte for byte, so the build's
  // copy is current and every build ships the same sound.
  const SoundFile f = Load(GetParam().file);
  std::string error;
  const Buffer render = Recipe(GetParam().file).render();
  if (GetParam().file.ends_with(".ogg")) {
    EXPECT_TRUE(EncodeOggVorbis(render, kMusicQuality, error) == f.bytes) << error;
    EXPECT_EQ(f.format.frameCount(), render.frames()) << "not a sample more or less than rendered";
  } else {
    EXPECT_TRUE(EncodeWav(render) == f.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(All, SoundFileTest, ::testing::ValuesIn(kClips));

class OneShotTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(OneShotTest, StartsAndEndsWithoutAClick) {
  const SoundFile f = Load(GetParam().file);
  const double peak = Peak(f.samples);
  ASSERT_GT(peak, 0.0);
  const std::size_t onset = FramesFor(0.0001);
  const std::size_t ending = FramesFor(0.003);
  for (const auto& ch : f.samples.channels) {
    ASSERT_GT(ch.size(), ending);
    EXPECT_EQ(ch.front(), 0.0);
    EXPECT_EQ(ch.back(), 0.0);
    for (std::size_t i = 0; i < onset; ++i) EXPECT_LT(std::abs(ch[i]), 0.05 * peak) << "sample " << i;
    for (std::size_t i = ch.size() - ending; i < ch.size(); ++i)
      EXPECT_LT(std::abs(ch[i]), 0.01 * peak) << "sample " << i << " of " << ch.size();
  }
}

TEST_P(OneShotTest, PeaksAboveTheMusic) {
  const double effectDb = GainToDb(Peak(Load(GetParam().file).samples));
  const double musicDb = GainToDb(Peak(Load("music.ogg").samples));
  EXPECT_GE(effectDb, musicDb + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Effects, OneShotTest, ::testing::ValuesIn(kClips.begin(), kClips.end() - 1));

// The share of a clip's energy that a filter lets through.
double EnergyShare(const Buffer& b, Biquad (*make)(double hz, double q), double hz) {
  double passed = 0.0, total = 0.0;
  for (const auto& ch : b.channels) {
    // Two sections: a steeper edge, so the share reads the band and not the filter's skirt.
    Biquad first = make(hz, 0.7071), second = make(hz, 0.7071);
    for (double s : ch) {
      const double y = second.Process(first.Process(s));
      passed += y * y;
      total += s * s;
    }
  }
  return passed / total;
}

TEST(OneShotCharacter, TheFrequentSoundsAreSoftAndTheSmashesCrisp) {
  const Buffer jump = Load("jump.wav").samples;
  const Buffer click = Load("click.wav").samples;
  const Buffer smash = Load("break.wav").samples;
  const Buffer death = Load("death.wav").samples;
  EXPECT_LT(EnergyShare(jump, Biquad::HighPass, 3000.0), 0.01) << "the bounce has no hiss or edge";
  EXPECT_LT(EnergyShare(click, Biquad::HighPass, 5000.0), 0.02) << "the click is a tock, not a snap";
  EXPECT_GT(EnergyShare(smash, Biquad::HighPass, 2000.0), 0.1) << "a smash has a bright crack";
  EXPECT_GT(EnergyShare(death, Biquad::LowPass, 300.0), 0.5) << "the death is a dull thud";
}

TEST(OneShotCharacter, TheFireSmashIsHeavierThanTheNormalOne) {
  const Buffer normal = Load("break.wav").samples;
  const Buffer fire = Load("fire_break.wav").samples;
  EXPECT_GT(EnergyShare(fire, Biquad::LowPass, 200.0), 1.5 * EnergyShare(normal, Biquad::LowPass, 200.0));
  EXPECT_GT(fire.seconds(), normal.seconds());
}

// How far the step from the last sample to the first stands out against the steps the music
// itself takes around that point: below 1 it is no larger than the largest of them.
double SeamStepRatio(const std::vector<double>& ch, std::size_t length) {
  constexpr std::size_t kNeighbourhood = 2000;
  double largest = 0.0;
  for (std::size_t k = 1; k < kNeighbourhood; ++k) {
    largest = std::max(largest, std::abs(ch[k] - ch[k - 1]));
    largest = std::max(largest, std::abs(ch[length - k] - ch[length - k - 1]));
  }
  return std::abs(ch[0] - ch[length - 1]) / largest;
}

TEST(Music, LoopsWithoutAStepAtTheSeam) {
  const SoundFile f = Load("music.ogg");
  ASSERT_GT(f.samples.frames(), 10000u);
  for (const auto& ch : f.samples.channels) {
    EXPECT_LT(SeamStepRatio(ch, ch.size()), 1.0);
    // The same check on a loop cut 10 ms short, as a careless edit would leave it: the
    // measure does see a seam that was not built to join.
    EXPECT_GT(SeamStepRatio(ch, ch.size() - FramesFor(0.01)), 1.0);
  }
}

TEST(Music, IsStereoAtAQuietBackgroundLevel) {
  const SoundFile f = Load("music.ogg");
  EXPECT_EQ(f.format.channels, 2);
  const double lufs = LoudnessLufs(f.samples);
  EXPECT_GT(lufs, -20.0);
  EXPECT_LT(lufs, -14.0);
  EXPECT_LE(GainToDb(Peak(f.samples)), kMusicPeakCeilingDb + 0.1);
}

}  // namespace
}  // namespace soundgen
