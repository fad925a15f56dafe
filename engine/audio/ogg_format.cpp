/*
 * Works out the format and decoded length of an Ogg Vorbis file without decoding any audio. It
 * walks the pages from the first byte to the last, checking that each fits, takes channels and
 * rate from the first page, and keeps the last usable granule position as the length. The result
 * is described as 16-bit PCM, and is written only on success.
 */
#include "engine/audio/ogg_format.h"

#include <cstring>

namespace engine {
namespace {
constexpr std::size_t kPageHeader = 27;  // up to and including the segment count
constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSegmentsAt = 26;
// The identification packet: type 1, "vorbis", version (4), channels (1), rate (4).
constexpr std::size_t kIdentificationBytes = 16;

// Little-endian on any host: bytes 44 AC 00 00 (hex) give 0xAC44, 44100.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

int64_t I64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return static_cast<int64_t>(v);
}
}  // namespace

bool LooksLikeOgg(std::span<const uint8_t> file) {
  return file.size() >= 4 && std::memcmp(file.data(), "OggS", 4) == 0;
}

bool ParseOggVorbis(std::span<const uint8_t> file, WavFormat& out, std::string& error) {
  int64_t lastGranule = -1;
  std::size_t at = 0;
  bool first = true;
  int channels = 0;
  uint32_t rate = 0;
  while (at < file.size()) {
    // Comparing the bytes left, not a sum of offsets, cannot wrap, because at is below the file
    // size here.
    if (file.size() - at < kPageHeader || std::memcmp(file.data() + at, "OggS", 4) != 0) {
      error = first ? "not an Ogg stream" : "a page is cut short or out of step";
      return false;
    }
    const std::size_t segments = file[at + kSegmentsAt];
    if (file.size() - at < kPageHeader + segments) {
      error = "a page's segment table is cut short";
      return false;
    }
    std::size_t body = 0;
    // Each table byte is one segment's length, so 255 segments of 255 bytes make the largest body,
    // 65025.
    for (std::size_t s = 0; s < segments; ++s) body += file[at + kPageHeader + s];
    const std::size_t bodyAt = at + kPageHeader + segments;
    if (file.size() - bodyAt < body) {
      error = "a page's body is cut short";
      return false;
    }
    if (first) {
      const uint8_t* p = file.data() + bodyAt;
      if (body < kIdentificationBytes || p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0) {
        error = "not a Vorbis stream";
        return false;
      }
      channels = p[11];
      rate = U32(p + 12);
      first = false;
    }
    const int64_t granule = I64(file.data() + at + kGranuleAt);
    // A page on which no packet ends carries -1, so the earlier position stands.
    if (granule >= 0) lastGranule = granule;
    at = bodyAt + body;
  }
  if (first) {
    error = "empty file";
    return false;
  }
  if (channels < 1 || rate == 0 || rate > 384000) {
    error = "implausible format in the identification header";
    return false;
  }
  out = WavFormat{};
  out.encoding = WavFormat::Encoding::Pcm;
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.bitsPerSample = 16;
  out.blockAlign = 2 * channels;
  out.dataOffset = 0;
  // The granule position counts samples per channel: 44100 in stereo gives 44100 × 4 = 176400
  // bytes. With no positive position the size is 0.
  out.dataSize =
      static_cast<std::size_t>(lastGranule > 0 ? lastGranule : 0) * static_cast<std::size_t>(out.blockAlign);
  return true;
}

}  // namespace engine
