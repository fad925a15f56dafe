/*
 * Converts a buffer of doubles to interleaved 16-bit samples, wraps them in a WAV header and saves
 * the bytes. EncodeWav calls ToPcm16 first, because the header sizes depend on the sample count.
 * Encoding happens wholly in memory, so only WriteFile touches the disk or can report an error.
 */
#include "tools/soundgen/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace soundgen {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kFmtChunkSize = 16;
// 36 bytes: all of the 44-byte header except the RIFF id and the size field itself, which that
// size does not count.
constexpr uint32_t kHeaderBytesAfterRiffSize = 4 + 8 + kFmtChunkSize + 8;  // "WAVE", fmt chunk, data header
constexpr double kFullScale = 32767.0;

// Low byte first whatever the host's byte order, as RIFF requires.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

// Takes a four-letter literal and drops its terminating zero.
void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

}  // namespace

std::vector<int16_t> ToPcm16(const Buffer& buffer) {
  // The first channel sets the length, so the others must be at least as long.
  const std::size_t frames = buffer.frames();
  const std::size_t channels = buffer.channels.size();
  std::vector<int16_t> out(frames * channels);
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t i = 0; i < frames; ++i) {
      // Clamping must precede the narrowing cast, or loud samples would wrap. 0.5 becomes 16384,
      // -1.0 becomes -32767.
      const double s = std::clamp(buffer.channels[c][i], -1.0, 1.0);
      out[i * channels + c] = static_cast<int16_t>(std::lround(s * kFullScale));
    }
  }
  return out;
}

std::vector<uint8_t> EncodeWav(const Buffer& buffer) {
  const std::vector<int16_t> samples = ToPcm16(buffer);
  const auto channels = static_cast<uint16_t>(buffer.channels.size());
  const uint16_t blockAlign = static_cast<uint16_t>(channels * (kBitsPerSample / 8));
  const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));

  std::vector<uint8_t> out;
  out.reserve(kHeaderBytesAfterRiffSize + 8 + dataBytes);
  PutId(out, "RIFF");
  PutU32(out, kHeaderBytesAfterRiffSize + dataBytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, kFmtChunkSize);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, static_cast<uint32_t>(kSampleRate));
  PutU32(out, static_cast<uint32_t>(kSampleRate) * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, kBitsPerSample);
  PutId(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot open " + path.string() + " for writing: " + std::strerror(errno);
    return false;
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late failure such as a full disk shows in the check
  // below.
  file.close();
  if (!file) {
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace soundgen
