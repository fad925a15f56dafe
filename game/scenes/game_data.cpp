/*
 * Reads the three data files in turn and stops at the first that fails, leaving its error for the
 * caller. The result is allocated only after all three have loaded, so a caller gets a complete
 * set or nullptr.
 */
#include "game/scenes/game_data.h"

#include "engine/storage/asset_path.h"
#include "game/level/level_table_loader.h"

namespace game {

std::filesystem::path DefaultDataFolder() { return engine::AssetPath("data"); }

std::shared_ptr<const GameData> LoadGameData(const std::filesystem::path& folder, Kelvaro::DataError& error) {
  auto levels = Kelvaro::LevelTableLoader::LoadFile(folder / kLevelsFile, error);
  if (!levels) return nullptr;
  auto tuning = LoadTuning(folder / kTuningFile, error);
  if (!tuning) return nullptr;
  auto settings = LoadSettings(folder / kSettingsFile, error);
  if (!settings) return nullptr;
  auto data = std::make_shared<GameData>();
  data->levels = std::make_shared<const Kelvaro::LevelTable>(std::move(*levels));
  data->ingame = tuning->ingame;
  data->ball = tuning->ball;
  data->settings = std::move(*settings);
  return data;
}

}  // namespace game
