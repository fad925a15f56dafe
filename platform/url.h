#pragma once
// Building links from outside text. Every piece of text that goes into a link is escaped here,
// so no text the game shows or the player types can change what a link means.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// application/x-www-form-urlencoded, as browsers encode form fields: letters, digits and
// "*-._" stay, a space becomes "+", every other byte of the UTF-8 text becomes %XX.
std::string FormUrlEncode(std::string_view text);
// A file:// link to `path` (made absolute), every byte outside letters, digits, "-._~" and
// the separators %-escaped.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace platform
