/*
 * Walks the chunks of a RIFF/WAVE image in memory to learn its sample layout, and builds a minimal
 * 16-bit PCM file the other way round. WavFormat::Parse steps from chunk to chunk, hands the 'fmt
 * ' body to ParseFmt and notes where 'data' lies, in whichever order the two come. ParseFmt
 * succeeds only with a block align of at least one byte, on which the final trim to whole frames
 * relies. The read helpers do no bounds checks, so their callers compare sizes first.
 */
#include "engine/audio/wav_format.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::size_t kChunkHeaderSize = 8;  // four-character id and a 32-bit size
constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kFmtMinSize = 16;
constexpr std::size_t kFmtExtensibleSize = 40;
constexpr std::size_t kExtensibleSubFormatOffset = 24;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Little-endian. Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more
// does not pass through the sign bit of an int.
uint32_t ReadU32(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool IsId(std::span<const uint8_t> b, std::size_t at, const char (&id)[5]) {
  return std::memcmp(b.data() + at, id, 4) == 0;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

bool ParseFmt(std::span<const uint8_t> body, WavFormat& out, std::string& error) {
  if (body.size() < kFmtMinSize) {
    error = fmt::format("'fmt ' chunk is {} bytes, needs at least {}", body.size(), kFmtMinSize);
    return false;
  }
  uint16_t tag = ReadU16(body, 0);
  // The extensible form keeps the real tag in the first two bytes of its sub-format: tag 0xFFFE
  // with a 3 at offset 24 ends up as Float.
  if (tag == kFormatExtensible) {
    if (body.size() < kFmtExtensibleSize) {
      error = "extensible 'fmt ' chunk is too short for its sub-format";
      return false;
    }
    tag = ReadU16(body, kExtensibleSubFormatOffset);
  }
  if (tag == kFormatPcm) {
    out.encoding = WavFormat::Encoding::Pcm;
  } else if (tag == kFormatFloat) {
    out.encoding = WavFormat::Encoding::Float;
  } else {
    error = fmt::format("unsupported sample format {} (only PCM and float)", tag);
    return false;
  }
  out.channels = ReadU16(body, 2);
  out.sampleRate = static_cast<int>(ReadU32(body, 4));
  out.blockAlign = ReadU16(body, 12);
  out.bitsPerSample = ReadU16(body, 14);
  // The rate was read as 32 unsigned bits, so a value above the int range has turned negative and
  // is refused here along with the zeros.
  if (out.channels <= 0 || out.sampleRate <= 0 || out.bitsPerSample <= 0) {
    error = fmt::format("bad format: {} channels, {} Hz, {} bits", out.channels, out.sampleRate,
                        out.bitsPerSample);
    return false;
  }
  // Rounds up to whole bytes: 12 bits take 2 bytes, so two such channels need a block align of 4.
  const int bytesPerSample = (out.bitsPerSample + 7) / 8;
  if (out.blockAlign != out.channels * bytesPerSample) {
    error = fmt::format("block align {} does not match {} channels of {} bits", out.blockAlign, out.channels,
                        out.bitsPerSample);
    return false;
  }
  return true;
}

}  // namespace

bool WavFormat::Parse(std::span<const uint8_t> file, WavFormat& out, std::string& error) {
  out = WavFormat{};
  if (file.size() < kRiffHeaderSize || !IsId(file, 0, "RIFF") || !IsId(file, 8, "WAVE")) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFmt = false;
  bool haveData = false;
  std::size_t at = kRiffHeaderSize;
  while (at + kChunkHeaderSize <= file.size() && !(haveFmt && haveData)) {
    const std::size_t size = ReadU32(file, at + 4);
    const std::size_t bodyAt = at + kChunkHeaderSize;
    const std::size_t available = file.size() - bodyAt;
    if (IsId(file, at, "fmt ")) {
      // A cut format chunk is an error, while a cut 'data' chunk is merely shortened.
      if (size > available) {
        error = "'fmt ' chunk runs past the end of the file";
        return false;
      }
      if (!ParseFmt(file.subspan(bodyAt, size), out, error)) return false;
      haveFmt = true;
    } else if (IsId(file, at, "data")) {
      out.dataOffset = bodyAt;
      // A chunk that claims 1000 bytes with 603 present gives 603, and the trim at the end makes
      // that 600 for 4-byte frames.
      out.dataSize = std::min(size, available);
      haveData = true;
    }
    // Nothing can follow a chunk that reaches past the end. Where size_t has 32 bits the step
    // below could also wrap: a size of 0xFFFFFFF8 would lead back to this same chunk and loop
    // forever.
    if (size > available) break;
    // Chunks are padded to an even length.
    at = bodyAt + size + (size & 1);
  }
  if (!haveFmt) {
    error = "no 'fmt ' chunk";
    return false;
  }
  if (!haveData) {
    error = "no 'data' chunk";
    return false;
  }
  // A partial frame at the end of a cut stream is not playable.
  out.dataSize -= out.dataSize % static_cast<std::size_t>(out.blockAlign);
  return true;
}

std::vector<uint8_t> WavFormat::EncodePcm16(std::span<const int16_t> interleaved, int channels,
                                            int sampleRate) {
  constexpr uint16_t kBits = 16;
  const auto blockAlign = static_cast<uint16_t>(channels * kBits / 8);
  const auto dataBytes = static_cast<uint32_t>(interleaved.size() * sizeof(int16_t));
  std::vector<uint8_t> out;
  out.reserve(kRiffHeaderSize + kChunkHeaderSize + kFmtMinSize + kChunkHeaderSize + dataBytes);
  PutId(out, "RIFF");
  // Counts what follows the size field: 4 + 8 + 16 + 8 = 36 bytes plus the samples. Four samples
  // give 44, in a file of 52 bytes.
  PutU32(out, static_cast<uint32_t>(4 + kChunkHeaderSize + kFmtMinSize + kChunkHeaderSize) + dataBytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, kFmtMinSize);
  PutU16(out, kFormatPcm);
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(sampleRate));
  PutU32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
  PutU16(out, blockAlign);
  PutU16(out, kBits);
  PutId(out, "data");
  // 16-bit samples keep this even, so no pad byte has to follow the data.
  PutU32(out, dataBytes);
  for (int16_t s : interleaved) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace engine
