/*
 * Builds link text byte by byte: each encoder copies the characters it may keep and sends the rest
 * through one shared percent-escaper.
 */
#include "platform/url.h"

#include <system_error>

namespace platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool AlphaNumeric(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void Escape(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0f];
}

}  // namespace

std::string FormUrlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // A plain char may be signed, so the cast comes before any test or shift: byte 0xC3 must
    // arrive as 195, whose halves 12 and 3 give "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (AlphaNumeric(c) || c == '*' || c == '-' || c == '.' || c == '_')
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      Escape(out, c);
  }
  return out;
}

std::string FileUrl(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If the path cannot be made absolute, it is escaped as the caller gave it.
  if (ec) absolute = path;
  std::string out = "file://";
  for (const char ch : absolute.generic_string()) {
    const auto c = static_cast<unsigned char>(ch);
    if (AlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
      out += static_cast<char>(c);
    else
      Escape(out, c);
  }
  return out;
}

}  // namespace platform
