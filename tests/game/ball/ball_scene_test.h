#pragma once
// Test fixture pieces for the ball: the real start scene and in-game scene, headless, with a
// small tower given as a band-table recipe, driven frame by frame with scripted input. Each
// fixture gets a fresh world, an empty in-memory save and a seeded generator.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/storage/prefs_store.h"
#include "game/ball/player_controller.h"
#include "game/camera/camera_controller.h"
#include "game/effects/effect_manager.h"
#include "game/foundation/tuning.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_table_loader.h"
#include "game/level/stack_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/ingame_scene.h"

namespace ball_test {

inline constexpr float kFrame = 1.0f / 60.0f;
// A level above the tutorial's and the static pillar's ranges, played as a test level.
inline constexpr int kTestLevel = 22;

// The pillar stands still and every ring is turned so that the middle of its segment 3 faces
// the camera, right under the ball: which segment the ball meets is known in advance.
inline constexpr std::string_view kUnderTheBall = "[3]";
inline constexpr float kFacingAngle = 22.5f;

// One group of `rings` 8-part rings with the deadly segment indices `deadly` (JSON).
inline std::string Group(int rings, std::string_view deadly = "[]") {
  return "{\"stackType\": \"STACK_8_PARTS\", \"minStackNumber\": " + std::to_string(rings) +
         ", \"maxStackNumber\": " + std::to_string(rings) +
         ", \"firstStackAngle\": " + std::to_string(kFacingAngle) +
         ", \"rotationChangeAmount\": 0, \"listIndexOfDeadlyPart\": " + std::string(deadly) + "}";
}

// A band table with one open-ended band, a still pillar, and one recipe: `groups`.
inline std::string Table(std::string_view groups) {
  return "{\"bands\": [{\"minLevel\": 0, \"openEnded\": true, \"minCenterPillarRotatingSpeed\": 0, "
         "\"maxCenterPillarRotatingSpeed\": 0, \"recipes\": [[" +
         std::string(groups) + "]]}]}";
}

class BallSceneTest : public ::testing::Test {
 protected:
  BallSceneTest() {
    engine::Random::Seed(4242);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
  }
  ~BallSceneTest() override { engine::Input::SetOverUiQuery(nullptr); }

  // Runs the start scene, which opens "Ingame"; returns once the ball is alive.
  void Start(std::string_view groups, game::BallTuning ball = {}) {
    Kelvaro::DataError error;
    auto table = Kelvaro::LevelTableLoader::LoadText(Table(groups), "test.json", error);
    ASSERT_TRUE(table.has_value()) << error.Message();
    auto data = std::make_shared<game::GameData>();
    data->levels = std::make_shared<const Kelvaro::LevelTable>(std::move(*table));
    data->ingame.testingLevel = kTestLevel;
    data->ball = ball;
    game::SceneOptions options;
    options.firstScene = game::kIngameScene;
    options.data = std::move(data);
    game::RegisterGameScenes(world, options);
    world.LoadSceneNow(game::kStartScene);
    world.Frame(kFrame);  // the start scene runs, then "Ingame" replaces it
    world.Frame(kFrame);  // the level starts and the ball comes alive
    ASSERT_NE(IngameManager::Instance(), nullptr);
    ASSERT_NE(PlayerController::Instance(), nullptr);
    ASSERT_EQ(player().PlayerState(), Kelvaro::PlayerState::Player_Living);
  }

  IngameManager& manager() { return *IngameManager::Instance(); }
  PlayerController& player() { return *PlayerController::Instance(); }
  EffectManager& effects() { return *EffectManager::Instance(); }

  glm::vec2 Centre() const { return glm::vec2(engine::Input::screenSize()) * 0.5f; }
  void Press() { engine::Input::QueuePress(Centre()); }
  void Release() { engine::Input::QueueRelease(Centre()); }
  void Frame() { world.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Steps frames until `done` holds (checked after each frame); false after `limit` frames.
  bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
  // Steps until the ball has just bounced (its velocity turned upwards).
  bool UntilBounce(int limit = 600) {
    float before = player().currentJumpVelocity();
    return FramesUntil(
        [&] {
          const float now = player().currentJumpVelocity();
          const bool bounced = before < 0.0f && now > 0.0f;
          before = now;
          return bounced;
        },
        limit);
  }

  template <class List>
  static int ActiveCount(const List& pool) {
    int n = 0;
    for (const auto* entry : pool)
      if (entry->node()->activeInHierarchy()) ++n;
    return n;
  }

  engine::World world;
};

}  // namespace ball_test
