#pragma once
// AdsSettings: the advertising account as the game meets it — the game id the video network
// is initialised with, whether it plays test videos only, and which desktop video network
// (`--ads` mode) a window run uses unless the command line says otherwise. Read once at
// start-up from the "ads" object of data/settings.json; a missing file or object keeps the
// defaults below, a broken entry refuses to start with a message naming the file and path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/data_error.h"
#include "platform/advertising_desktop.h"

namespace game {

inline constexpr const char* kSettingsFile = "settings.json";

struct AdsSettings {
  std::string gameId = "vorlintz3d";
  bool testMode = false;
  platform::AdsMode mode = platform::AdsMode::House;
};

std::optional<AdsSettings> ParseAdsSettings(std::string_view text, std::string_view fileName,
                                            Kelvaro::DataError& error);
// `file` may be missing: the defaults then hold.
std::optional<AdsSettings> LoadAdsSettings(const std::filesystem::path& file, Kelvaro::DataError& error);

}  // namespace game
