#pragma once
// WavFormat: reads the layout of a RIFF/WAVE file (format and length of its sample data) and
// writes 16-bit PCM ones. Our own small code rather than SDL's, so a clip knows its length
// even when no audio device is open. Plain functions over bytes; nothing is kept.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavFormat {
  enum class Encoding : uint8_t { Pcm, Float };

  Encoding encoding = Encoding::Pcm;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;          // bytes per frame (one sample of every channel)
  std::size_t dataOffset = 0;  // where the samples start in the file
  std::size_t dataSize = 0;    // bytes of sample data actually present

  std::size_t frameCount() const {
    return blockAlign > 0 ? dataSize / static_cast<std::size_t>(blockAlign) : 0;
  }
  double durationSeconds() const {
    return sampleRate > 0 ? static_cast<double>(frameCount()) / static_cast<double>(sampleRate) : 0.0;
  }

  // Parses the header of a whole file in memory. On failure returns false and says why in
  // `error` (e.g. "no 'fmt ' chunk"). A data chunk that claims more bytes than the file holds
  // (a stream cut short) counts only the bytes present.
  static bool Parse(std::span<const uint8_t> file, WavFormat& out, std::string& error);

  // A complete 16-bit PCM file from interleaved samples.
  static std::vector<uint8_t> EncodePcm16(std::span<const int16_t> interleaved, int channels, int sampleRate);
};

}  // namespace engine
