#pragma once
// Turns a synthesised buffer into the bytes of an Ogg Vorbis file with Debian's libvorbis, for
// the long clips (the music) where 16-bit PCM would be most of the package.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundgen {

// Variable bit rate at libvorbis quality `quality` (-0.1 .. 1.0). The stream's last granule
// position is the buffer's exact length, so a looping player meets the first sample again
// where the synthesiser left it. Empty (with the reason in `error`) when encoding fails.
std::vector<uint8_t> EncodeOggVorbis(const Buffer& buffer, float quality, std::string& error);

}  // namespace soundgen
