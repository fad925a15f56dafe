#pragma once
// Reads what a clip needs to know of an Ogg Vorbis file (channels, rate, length) from its
// pages alone, without decoding: the identification header gives the format, the last
// page's granule position the number of frames. The layout is reported as the 16-bit PCM the
// mixer decodes it to, so an Ogg clip answers every length question the way a WAV clip does.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/wav_format.h"

namespace engine {

// True when the bytes begin like an Ogg stream ("OggS").
bool LooksLikeOgg(std::span<const uint8_t> file);

// On failure returns false and says why in `error` (e.g. "not a Vorbis stream").
bool ParseOggVorbis(std::span<const uint8_t> file, WavFormat& out, std::string& error);

}  // namespace engine
