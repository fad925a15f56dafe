#pragma once
// Test fixture pieces for the level: a headless run of the real start scene and in-game scene
// built from a small band table given as JSON text, a recorder of the level's announced states,
// and a catcher of logged errors. Each fixture gets a fresh world, an empty in-memory save and
// a seeded generator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/prefs_store.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_table_loader.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/ingame_scene.h"

namespace level_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A one-band table covering every level, whose only recipe is `groups` (JSON objects).
inline std::string OneBandTable(std::string_view groups, std::string_view bandExtras = "") {
  return "{\"bands\": [{\"minLevel\": 0, \"openEnded\": true" + std::string(bandExtras) +
         ", \"recipes\": [[" + std::string(groups) + "]]}]}";
}

inline std::shared_ptr<const Kelvaro::LevelTable> ParseTable(std::string_view json) {
  Kelvaro::DataError error;
  auto table = Kelvaro::LevelTableLoader::LoadText(json, "test.json", error);
  EXPECT_TRUE(table.has_value()) << error.Message();
  if (!table) return std::make_shared<const Kelvaro::LevelTable>();
  return std::make_shared<const Kelvaro::LevelTable>(std::move(*table));
}

// Every state the level announces, in order.
struct StateLog {
  std::vector<Kelvaro::IngameState> states;
  void OnState(Kelvaro::IngameState s) { states.push_back(s); }
};

// Collects logged errors while it lives; other messages are dropped meanwhile.
struct ErrorCatcher {
  std::vector<std::string> errors;
  ErrorCatcher() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      if (level >= engine::log::Level::Error) errors.emplace_back(message);
    });
  }
  ~ErrorCatcher() { engine::log::SetSink({}); }
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
};

class LevelSceneTest : public ::testing::Test {
 protected:
  LevelSceneTest() {
    engine::Random::Seed(12345);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    IngameManager::GameStateChanged.Clear();
    IngameManager::GameStateChanged.Add<&StateLog::OnState>(&log);
  }
  ~LevelSceneTest() override { IngameManager::GameStateChanged.Clear(); }

  // Runs the game's start scene, which opens "Ingame"; returns once the level has started.
  IngameManager& Start(std::string_view tableJson, game::IngameTuning tuning = {}) {
    auto data = std::make_shared<game::GameData>();
    data->levels = ParseTable(tableJson);
    data->ingame = tuning;
    return StartWith(std::move(data));
  }
  IngameManager& StartWith(std::shared_ptr<const game::GameData> data) {
    game::SceneOptions options;
    options.firstScene = game::kIngameScene;
    options.data = std::move(data);
    game::RegisterGameScenes(world, options);
    world.LoadSceneNow(game::kStartScene);
    world.Frame(kFrame);  // the start scene runs, then "Ingame" replaces it
    world.Frame(kFrame);  // the level manager builds the level
    EXPECT_NE(IngameManager::Instance(), nullptr);
    return *IngameManager::Instance();
  }
  // A new attempt: the in-game scene loaded again in the same run.
  IngameManager& Restart() {
    world.LoadScene(game::kIngameScene);
    world.Frame(kFrame);
    world.Frame(kFrame);
    return *IngameManager::Instance();
  }
  // Levels up to 9 open the tutorial on the first attempt, and the tutorial stops game time:
  // tests that wait in game time play a level past it.
  static game::IngameTuning PastTheTutorial() {
    game::IngameTuning tuning;
    tuning.testingLevel = 10;
    return tuning;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kFrame) + 1); }

  StateLog log;
  engine::World world;
};

}  // namespace level_test
