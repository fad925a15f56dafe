/*
 * Checks WavFormat from both sides: the tables hand byte vectors to Parse, and the last test
 * parses what EncodePcm16 wrote. Rows of LengthCase must parse and yield an exact length, while
 * rows of BadCase must be refused with an error that names the trouble. Layout rows start from
 * Mono16 and pass through With where they need edits, so a row shows just how it differs from a
 * 16-bit mono PCM file.
 */
#include "engine/audio/wav_format.h"

#include <ostream>

#include <gtest/gtest.h>

#include "wav_bytes.h"

namespace {

using engine::WavFormat;

struct LengthCase {
  const char* name;
  wav_bytes::Layout layout;
  double seconds;
  int channels;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class WavLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WavLengthTest, LengthComesFromTheHeaderAndDataChunk) {
  const LengthCase& c = GetParam();
  const auto bytes = wav_bytes::Build(c.layout);
  WavFormat f;
  std::string error;
  // Stops the test on failure, because the checks below read fields that a refused file need not
  // have filled in, and the last one divides by blockAlign.
  ASSERT_TRUE(WavFormat::Parse(bytes, f, error)) << error;
  EXPECT_DOUBLE_EQ(f.durationSeconds(), c.seconds);
  EXPECT_EQ(f.channels, c.channels);
  EXPECT_EQ(f.sampleRate, static_cast<int>(c.layout.sampleRate));
  // In PartialLastFrame 2002 bytes are declared at 4 bytes a frame, so dataSize has to come out as
  // 2000.
  EXPECT_EQ(f.dataSize % static_cast<std::size_t>(f.blockAlign), 0u) << "only whole frames count";
}

wav_bytes::Layout Mono16(uint32_t rate, uint32_t frames) {
  wav_bytes::Layout s;
  s.sampleRate = rate;
  s.frames = frames;
  return s;
}

// Takes the layout by value, so the edit changes a private copy and the result can be used inside
// a row's initializer.
wav_bytes::Layout With(wav_bytes::Layout s, auto&& edit) {
  edit(s);
  return s;
}

// Expected seconds are frames divided by rate, as in 22050 / 44100 = 0.5. OddChunkBeforeData
// writes 7 bytes and one pad byte, so a reader that skips only 7 misses the "data" id by one.
// StreamCutShort holds 1000 bytes, and its length must follow from those and not from the claimed
// size. The closing lambda turns each row's name into the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, WavLengthTest,
    ::testing::Values(
        LengthCase{"Mono16", Mono16(44100, 22050), 0.5, 1},
        LengthCase{"Stereo16At22k", With(Mono16(22050, 11025), [](auto& s) { s.channels = 2; }), 0.5, 2},
        LengthCase{"Mono8At8k", With(Mono16(8000, 2000), [](auto& s) { s.bitsPerSample = 8; }), 0.25, 1},
        LengthCase{"Stereo24",
                   With(Mono16(48000, 48000),
                        [](auto& s) {
                          s.channels = 2;
                          // Two channels of 3 bytes make a 6-byte frame, which is not a power of
                          // two.
                          s.bitsPerSample = 24;
                        }),
                   1.0, 2},
        LengthCase{"FloatStereo",
                   With(Mono16(48000, 12000),
                        [](auto& s) {
                          s.formatTag = 3;
                          s.channels = 2;
                          s.bitsPerSample = 32;
                        }),
                   0.25, 2},
        LengthCase{"ExtensiblePcm", With(Mono16(44100, 4410), [](auto& s) { s.formatTag = 0xFFFE; }), 0.1, 1},
        LengthCase{"OddChunkBeforeData", With(Mono16(44100, 44100), [](auto& s) { s.junkBeforeData = 7; }),
                   1.0, 1},
        LengthCase{"StreamCutShort",  // claims far more data than the file holds
                   With(Mono16(1000, 500), [](auto& s) { s.declaredDataSize = 0x7FFFFFFF; }), 0.5, 1},
        LengthCase{"PartialLastFrame",  // the data chunk ends inside a stereo frame
                   With(Mono16(1000, 500),
                        [](auto& s) {
                          s.channels = 2;
                          // Build writes 501 * 4 = 2004 bytes, two more than declared, so the odd
                          // length comes from the chunk size and not from the end of the file.
                          s.frames = 501;
                          s.declaredDataSize = 500 * 4 + 2;
                        }),
                   0.5, 2},
        LengthCase{"Empty", Mono16(44100, 0), 0.0, 1}),
    [](const auto& p) { return std::string(p.param.name); });

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  // Text the error must contain; the match is case-sensitive.
  const char* mentions;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class WavRejectTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavRejectTest, SaysWhatIsWrong) {
  const BadCase& c = GetParam();
  WavFormat f;
  std::string error;
  EXPECT_FALSE(WavFormat::Parse(c.bytes, f, error));
  EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
}

// The full file is 44 header bytes plus 20 of samples. Cutting at 6 ends inside the RIFF size
// field; cutting at 24 keeps the "fmt " id, its size and only 4 of the 16 body bytes.
std::vector<uint8_t> Truncated(std::size_t n) {
  auto b = wav_bytes::Build(Mono16(44100, 10));
  b.resize(n);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WavRejectTest,
    ::testing::Values(
        BadCase{"NotRiff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "RIFF"},
        BadCase{"TooShort", Truncated(6), "RIFF"},
        BadCase{"NoFmt", wav_bytes::Build(With(Mono16(44100, 10), [](auto& s) { s.withFmt = false; })),
                "fmt"},
        BadCase{"NoData", wav_bytes::Build(With(Mono16(44100, 10), [](auto& s) { s.withData = false; })),
                "data"},
        BadCase{"FmtCutOff", Truncated(24), "fmt"},
        BadCase{"Compressed", wav_bytes::Build(With(Mono16(44100, 10), [](auto& s) { s.formatTag = 2; })),
                "unsupported"},
        BadCase{"ExtensibleCompressed",
                wav_bytes::Build(With(Mono16(44100, 10),
                                      [](auto& s) {
                                        s.formatTag = 0xFFFE;
                                        // The outer tag is one that ExtensiblePcm gets accepted
                                        // with, so the refusal must come from the sub-format.
                                        s.subFormat = 0x55;
                                      })),
                "unsupported"},
        BadCase{"ZeroChannels", wav_bytes::Build(With(Mono16(44100, 10), [](auto& s) { s.channels = 0; })),
                "channels"},
        BadCase{"ZeroRate", wav_bytes::Build(Mono16(0, 10)), "Hz"},
        BadCase{"WrongBlockAlign",
                wav_bytes::Build(With(Mono16(44100, 10), [](auto& s) { s.blockAlignOverride = 3; })),
                "align"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WavFormatTest, EncodedPcm16HoldsTheSamplesLittleEndianAfterAStandardHeader) {
  const std::vector<int16_t> samples{0x1234, -2, 7, 0};
  const auto bytes = WavFormat::EncodePcm16(samples, 2, 8000);
  WavFormat f;
  std::string error;
  ASSERT_TRUE(WavFormat::Parse(bytes, f, error)) << error;
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.bitsPerSample, 16);
  EXPECT_EQ(f.frameCount(), 2u);
  ASSERT_EQ(f.dataOffset, 44u);  // the canonical header, which every player reads
  // Also guards the indexing below, which reads up to byte 47.
  ASSERT_EQ(bytes.size(), 44u + 8u);
  EXPECT_EQ(bytes[44], 0x34);
  EXPECT_EQ(bytes[45], 0x12);
  // -2 is 0xFFFE in two's complement, stored low byte first.
  EXPECT_EQ(bytes[46], 0xFE);
  EXPECT_EQ(bytes[47], 0xFF);
  // The RIFF size counts everything after its own field.
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), static_cast<int>(bytes.size() - 8));
}

}  // namespace
