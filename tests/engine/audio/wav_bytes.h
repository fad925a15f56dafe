#pragma once
// Builds WAV files byte by byte for the audio tests, independently of the engine's own
// writer, so a mistake shared by reader and writer cannot hide.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wav_bytes {

struct Layout {
  uint16_t formatTag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t subFormat = 1;  // for extensible
  uint16_t channels = 1;
  uint32_t sampleRate = 44100;
  uint16_t bitsPerSample = 16;
  uint32_t frames = 0;
  // A chunk the reader has to skip, placed between "fmt " and "data"; odd sizes test padding.
  uint32_t junkBeforeData = 0;
  // What the data chunk claims, when it should not tell the truth.
  std::optional<uint32_t> declaredDataSize;
  std::optional<uint16_t> blockAlignOverride;
  bool withFmt = true;
  bool withData = true;
};

inline void U16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void U32(std::vector<uint8_t>& b, uint32_t v) {
  U16(b, static_cast<uint16_t>(v));
  U16(b, static_cast<uint16_t>(v >> 16));
}

inline void Id(std::vector<uint8_t>& b, const char* id) { b.insert(b.end(), id, id + 4); }

inline std::vector<uint8_t> Build(const Layout& s) {
  const uint16_t blockAlign =
      s.blockAlignOverride.value_or(static_cast<uint16_t>(s.channels * ((s.bitsPerSample + 7) / 8)));
  std::vector<uint8_t> b;
  Id(b, "RIFF");
  U32(b, 0);  // patched below
  Id(b, "WAVE");
  if (s.withFmt) {
    const bool extensible = s.formatTag == 0xFFFE;
    Id(b, "fmt ");
    U32(b, extensible ? 40 : 16);
    U16(b, s.formatTag);
    U16(b, s.channels);
    U32(b, s.sampleRate);
    U32(b, s.sampleRate * blockAlign);
    U16(b, blockAlign);
    U16(b, s.bitsPerSample);
    if (extensible) {
      U16(b, 22);  // extra bytes
      U16(b, s.bitsPerSample);
      U32(b, 0);  // channel mask
      U16(b, s.subFormat);
      for (int i = 0; i < 14; ++i) b.push_back(0);  // rest of the GUID
    }
  }
  if (s.junkBeforeData > 0) {
    Id(b, "LIST");
    U32(b, s.junkBeforeData);
    b.insert(b.end(), s.junkBeforeData + (s.junkBeforeData & 1), 0x5A);
  }
  if (s.withData) {
    const uint32_t bytes = s.frames * blockAlign;
    Id(b, "data");
    U32(b, s.declaredDataSize.value_or(bytes));
    // Arbitrary sample bytes: the reader only measures them.
    for (uint32_t i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(i * 7));
  }
  const auto riffSize = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(4 + i)] = static_cast<uint8_t>(riffSize >> (8 * i));
  return b;
}

}  // namespace wav_bytes
