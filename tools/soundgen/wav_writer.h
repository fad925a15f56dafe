#pragma once
// Turns a synthesised buffer into the bytes of a 16-bit PCM WAV file and writes it out. The
// generator keeps its own few lines for this rather than linking the engine, so that an
// engine change does not rebuild the generator and, with it, every sound.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundgen {

// Interleaved 16-bit samples, rounded to nearest; samples beyond full scale are held at it.
std::vector<int16_t> ToPcm16(const Buffer& buffer);

// A complete RIFF/WAVE file: a 16-byte 'fmt ' chunk (PCM) and one 'data' chunk.
std::vector<uint8_t> EncodeWav(const Buffer& buffer);

// Writes `bytes` to `path`; on failure returns false with the reason in `error`.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace soundgen
