/*
 * Reads the "ads" object of a JSON file into an AdsSettings. LoadAdsSettings fetches the text and
 * ParseAdsSettings runs Read on the parsed root, where a bad value is thrown as a Problem. A
 * missing file or object gives the defaults, while malformed content gives nullopt.
 */
#include "game/scenes/ads_settings.h"

#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace game {
namespace {

using Json = nlohmann::json;
using Kelvaro::json_data::Problem;
using Kelvaro::json_data::TypeName;

constexpr const char* kObject = "ads";

// Prefixes the object name, so a bad mode is reported at ads.mode. It never returns, which is why
// callers use the value right after their check.
[[noreturn]] void Fail(std::string_view key, std::string what) {
  throw Problem{fmt::format("{}.{}", kObject, key), std::move(what)};
}

AdsSettings Read(const Json& root) {
  AdsSettings s;
  if (!root.is_object()) throw Problem{"(root)", fmt::format("expected an object, got {}", TypeName(root))};
  const auto it = root.find(kObject);
  // Only an absent object means defaults; "ads": null is present and fails the next check.
  if (it == root.end()) return s;
  const Json& o = *it;
  if (!o.is_object()) throw Problem{kObject, fmt::format("expected an object, got {}", TypeName(o))};
  for (const auto& [key, value] : o.items()) {
    if (key == "gameId") {
      if (!value.is_string()) Fail(key, fmt::format("expected a string, got {}", TypeName(value)));
      s.gameId = value.get<std::string>();
      if (s.gameId.empty()) Fail(key, "must not be empty (the advertising account's game id)");
    } else if (key == "testMode") {
      if (!value.is_boolean()) Fail(key, fmt::format("expected true or false, got {}", TypeName(value)));
      s.testMode = value.get<bool>();
    } else if (key == "mode") {
      if (!value.is_string()) Fail(key, fmt::format("expected a string, got {}", TypeName(value)));
      const std::string name = value.get<std::string>();
      const auto mode = platform::ParseAdsMode(name);
      if (!mode) Fail(key, fmt::format("unknown mode '{}' (one of {})", name, platform::kAdsModeNames));
      s.mode = *mode;
    } else {
      // A misspelling such as "testmode" is refused here instead of quietly leaving testMode at
      // its default.
      Fail(key, "unknown key (a typo?); known keys here: gameId, testMode, mode");
    }
  }
  return s;
}

}  // namespace

std::optional<AdsSettings> ParseAdsSettings(std::string_view text, std::string_view fileName,
                                            Kelvaro::DataError& error) {
  std::optional<AdsSettings> settings;
  if (!Kelvaro::json_data::Parse(text, fileName, error,
                                 [&settings](const Json& root) { settings = Read(root); }))
    return std::nullopt;
  return settings;
}

std::optional<AdsSettings> LoadAdsSettings(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::error_code ec;
  // The error_code overload does not throw; it returns false when the status cannot be read, which
  // also gives the defaults.
  if (!std::filesystem::exists(file, ec)) return AdsSettings{};
  std::string text;
  if (!Kelvaro::json_data::ReadFile(file, text, error)) return std::nullopt;
  return ParseAdsSettings(text, file.string(), error);
}

}  // namespace game
