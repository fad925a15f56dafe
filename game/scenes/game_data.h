#pragma once
// GameData: the authored data of a run — the band table, the scenes' tuning values and the
// outside identifiers (settings) — read and checked once at start-up, before any scene is
// built, and shared by every scene of the run. Bad data refuses to start the game: the loader gives one
// message naming the file, the place in it and the problem.
#include <filesystem>
#include <memory>

#include "game/foundation/data_error.h"
#include "game/foundation/settings.h"
#include "game/foundation/tuning.h"
#include "game/level/level_config.h"

namespace game {

struct GameData {
  std::shared_ptr<const Kelvaro::LevelTable> levels;
  IngameTuning ingame;
  BallTuning ball;
  Settings settings;
};

inline constexpr const char* kLevelsFile = "levels.json";
inline constexpr const char* kTuningFile = "tuning.json";
inline constexpr const char* kSettingsFile = "settings.json";

// The data folder beside the executable (assets/data), as it travels with the game.
std::filesystem::path DefaultDataFolder();
// Reads and checks `folder`/levels.json, tuning.json and settings.json; nullptr with `error`.
std::shared_ptr<const GameData> LoadGameData(const std::filesystem::path& folder, Kelvaro::DataError& error);

}  // namespace game
