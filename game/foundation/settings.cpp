/*
 * Turns settings JSON into a Settings value. LoadSettings reads the file and passes its text to
 * ParseSettings, which fills the fields through the registry table and then derives the ads mode
 * from its name. Either step that fails ends in nullopt with the error filled.
 */
#include "game/foundation/settings.h"

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace game {
namespace {

#define KELVARO_ADS_ROW(...) KELVARO_TUNABLE_ROW(Settings, ads, __VA_ARGS__)
#define KELVARO_STORE_ROW(...) KELVARO_TUNABLE_ROW(Settings, store, __VA_ARGS__)
#define KELVARO_APP_ROW(...) KELVARO_TUNABLE_ROW(Settings, app, __VA_ARGS__)
#define KELVARO_SHARE_ROW(...) KELVARO_TUNABLE_ROW(Settings, share, __VA_ARGS__)
#define KELVARO_GAME_SERVICES_ROW(...) KELVARO_TUNABLE_ROW(Settings, gameServices, __VA_ARGS__)
// The five lists expand back to back with no separator here, so each row must bring its own
// trailing comma.
const Kelvaro::Tunable kRegistry[] = {KELVARO_ADS_SETTINGS(KELVARO_ADS_ROW) KELVARO_STORE_SETTINGS(
    KELVARO_STORE_ROW) KELVARO_APP_SETTINGS(KELVARO_APP_ROW) KELVARO_SHARE_SETTINGS(KELVARO_SHARE_ROW)
                                          KELVARO_GAME_SERVICES_SETTINGS(KELVARO_GAME_SERVICES_ROW)};
#undef KELVARO_ADS_ROW
#undef KELVARO_STORE_ROW
#undef KELVARO_APP_ROW
#undef KELVARO_SHARE_ROW
#undef KELVARO_GAME_SERVICES_ROW

}  // namespace

std::span<const Kelvaro::Tunable> SettingsRegistry() { return kRegistry; }

std::optional<Settings> ParseSettings(std::string_view text, std::string_view fileName,
                                      Kelvaro::DataError& error) {
  Settings settings;
  // The reader fills settings by reference, so a failure midway leaves it half written; returning
  // nullopt discards it.
  if (!Kelvaro::json_data::Parse(text, fileName, error, [&settings](const nlohmann::json& root) {
        Kelvaro::ReadTunables(root, kRegistry, &settings, Kelvaro::Omitted::IsRefused);
        // Must follow ReadTunables, which fills modeName. The registry bounds only its length, 1
        // to 20, so a misspelt four-letter name gets this far.
        const auto mode = platform::ParseAdsMode(settings.ads.modeName);
        if (!mode)
          Kelvaro::json_data::Fail("ads.mode", fmt::format("unknown mode '{}' (one of {})",
                                                           settings.ads.modeName, platform::kAdsModeNames));
        // Fail throws, so mode holds a value here.
        settings.ads.mode = *mode;
      }))
    return std::nullopt;
  return settings;
}

std::optional<Settings> LoadSettings(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::string text;
  if (!Kelvaro::json_data::ReadFile(file, text, error)) return std::nullopt;
  return ParseSettings(text, file.string(), error);
}

}  // namespace game
