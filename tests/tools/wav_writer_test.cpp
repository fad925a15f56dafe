/*
 * Reads the encoder's bytes back through the engine's own parser, which also supplies the offset
 * where samples start, then decodes single samples by hand. Overload clamping is checked on the
 * PCM conversion alone, and a failed write by the path in its error text.
 */
#include "tools/soundgen/wav_writer.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/audio/wav_format.h"

namespace soundgen {
namespace {

int16_t SampleAt(const std::vector<uint8_t>& file, std::size_t offset) {
  // Low byte first; going through uint16_t lets the top bit become the sign, so bytes 00 E0 give
  // 57344 and read as -8192.
  return static_cast<int16_t>(static_cast<uint16_t>(file[offset] | (file[offset + 1] << 8)));
}

TEST(WavWriter, TheEnginesParserReadsWhatItWrites) {
  Buffer b = Buffer::SilenceFrames(2, 1000);
  const auto bytes = EncodeWav(b);
  engine::WavFormat f;
  std::string error;
  ASSERT_TRUE(engine::WavFormat::Parse(bytes, f, error)) << error;
  EXPECT_EQ(f.encoding, engine::WavFormat::Encoding::Pcm);
  EXPECT_EQ(f.channels, 2);
  EXPECT_EQ(f.sampleRate, kSampleRate);
  EXPECT_EQ(f.bitsPerSample, 16);
  EXPECT_EQ(f.frameCount(), 1000u);
  EXPECT_EQ(f.dataOffset + f.dataSize, bytes.size()) << "nothing after the samples";
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
  const uint32_t riffSize = static_cast<uint32_t>(bytes[4]) | (static_cast<uint32_t>(bytes[5]) << 8) |
                            (static_cast<uint32_t>(bytes[6]) << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
  EXPECT_EQ(riffSize, bytes.size() - 8);
}

TEST(WavWriter, InterleavesLeftBeforeRightAndRounds) {
  Buffer b = Buffer::SilenceFrames(2, 2);
  b.channels[0] = {0.5, -0.25};
  b.channels[1] = {-1.0, 1.0 / 32767.0 * 0.6};
  const auto bytes = EncodeWav(b);
  engine::WavFormat f;
  std::string error;
  ASSERT_TRUE(engine::WavFormat::Parse(bytes, f, error)) << error;
  // Two bytes a sample, four a frame: offsets 0 and 2 are the first frame's left and right, 4 and
  // 6 the second's.
  EXPECT_EQ(SampleAt(bytes, f.dataOffset + 0), 16384);  // 0.5 * 32767 rounds up
  EXPECT_EQ(SampleAt(bytes, f.dataOffset + 2), -32767);
  EXPECT_EQ(SampleAt(bytes, f.dataOffset + 4), -8192);
  EXPECT_EQ(SampleAt(bytes, f.dataOffset + 6), 1);
}

TEST(WavWriter, HoldsOverloadsAtFullScaleInsteadOfWrapping) {
  Buffer b = Buffer::SilenceFrames(1, 2);
  b.channels[0] = {1.7, -3.0};
  const std::vector<int16_t> pcm = ToPcm16(b);
  EXPECT_EQ(pcm[0], 32767);
  EXPECT_EQ(pcm[1], -32767);
}

TEST(WavWriter, AFileThatCannotBeWrittenSaysWhere) {
  std::string error;
  EXPECT_FALSE(WriteFile("/nonexistent-folder/x.wav", {1, 2, 3}, error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace soundgen
