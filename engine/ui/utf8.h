#pragma once
// UTF-8 decoding for text: bytes to Unicode codepoints. Malformed sequences become U+FFFD
// (the replacement character) one byte at a time, so bad input never stalls or crashes.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr uint32_t kReplacementCodepoint = 0xFFFD;

// Appends the codepoints of `text` to `out` (which is not cleared).
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
// The UTF-8 bytes of one codepoint (icons in the private use area, for example).
std::string EncodeUtf8(uint32_t codepoint);

}  // namespace engine
