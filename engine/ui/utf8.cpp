/*
 * Converts between UTF-8 bytes and codepoints. DecodeUtf8 takes the length and top bits from the
 * lead byte, folds in six bits per continuation byte, then checks the result before appending it.
 * EncodeUtf8 goes the other way for a single codepoint and substitutes the same replacement
 * character for values it cannot encode.
 */
#include "engine/ui/utf8.h"

#include <string>

namespace engine {

void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  const auto byte = [&text](std::size_t at) { return static_cast<uint8_t>(text[at]); };
  std::size_t i = 0;
  while (i < text.size()) {
    const uint8_t b0 = byte(i);
    std::size_t len = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1Fu;
      // Smallest value that needs two bytes; C0 80 decodes to 0, falls below it and is refused.
      minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0Fu;
      minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07u;
      minimum = 0x10000;
    }
    // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
    // fails here before its missing bytes are read.
    bool ok = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const uint8_t b = byte(i + k);
      if ((b & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += len;
    } else {
      out.push_back(kReplacementCodepoint);
      // Skipping just one byte lets decoding pick up again inside a broken sequence: E2 82 41
      // gives two replacements, then 'A'.
      ++i;
    }
  }
}

std::string EncodeUtf8(uint32_t cp) {
  std::string s;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCodepoint;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

}  // namespace engine
