#pragma once
// Test fixture pieces for the scene flow: a headless run of the game's real start scene (the
// persistent interface, the director, the services) on a phone-sized screen, with an empty
// in-memory save, a seeded generator and the shipped band table, driven by scripted clicks
// and back presses exactly as a player's finger and back key reach it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/event_system.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/scenes/game_scenes.h"
#include "game/screens/view_manager.h"

namespace flow_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Keeps the log quiet while it lives, remembering errors.
struct QuietLog {
  std::vector<std::string> errors;
  QuietLog() {
    engine::log::SetSink([this](engine::log::Level level, std::string_view message) {
      if (level >= engine::log::Level::Error) errors.emplace_back(message);
    });
  }
  ~QuietLog() { engine::log::SetSink({}); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    engine::Random::Seed(7);
    engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
    engine::Input::Reset();
    engine::Input::SetScreenSize({540, 960});
  }
  ~FlowTest() override { engine::Trace::Close(); }

  // Runs the start scene, which opens `firstScene` (empty: the home scene the way the game
  // starts), and steps until that scene's view is up.
  void StartGame(std::string firstScene = "") {
    game::SceneOptions options;
    options.firstScene = std::move(firstScene);
    game::RegisterGameScenes(world, options);
    world.LoadSceneNow(game::kStartScene);
    Frames(3);
  }
  void StartAtHome() { StartGame(); }
  // Straight into a level; from level 10 on no tutorial stops the level's time.
  void StartInLevel(int level = 10) {
    engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, level);
    StartGame("Ingame");
    ASSERT_NE(IngameManager::Instance(), nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kFrame) + 1); }
  // Steps until `done` holds, at most `seconds` of frames; false when it never did.
  bool RunUntil(const std::function<bool()>& done, float seconds = 5.0f) {
    const int limit = static_cast<int>(seconds / kFrame) + 1;
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Frame(kFrame);
    }
    return done();
  }

  // A click as the runner's `click` command makes it: press and release over two frames.
  void Click(std::string_view path) {
    engine::Node* control = world.Find(path);
    ASSERT_NE(control, nullptr) << path;
    const auto result = engine::EventSystem::ClickAt(control);
    ASSERT_EQ(result, engine::EventSystem::ClickResult::Queued)
        << path << ": " << engine::EventSystem::Describe(result);
    Frames(2);
  }
  // What a click on `path` would get now, without clicking.
  engine::EventSystem::ClickResult TryClick(std::string_view path) {
    return engine::EventSystem::ClickAt(world.Find(path));
  }
  void Back() {
    engine::Input::QueueBack();
    Frames(1);
  }

  ViewManager& director() { return *ViewManager::Instance(); }
  engine::Node* Screen(std::string_view name) {
    return world.Find(std::string("Canvas/") + std::string(name));
  }
  bool Shown(std::string_view name) {
    engine::Node* n = Screen(name);
    return n && n->activeInHierarchy();
  }
  bool AtHome() { return world.activeScene() == "Home" && Shown("Home"); }
  bool InLevel() { return world.activeScene() == "Ingame" && IngameManager::Instance() && Shown("Ingame"); }

  // The trace of the run from now on, read back as lines.
  void OpenTrace() {
    // ctest runs each case in its own process at the same time as others, and those processes
    // can place their fixtures at the same address: the process id keeps the files apart.
    tracePath_ = std::filesystem::temp_directory_path() /
                 ("vorlintz_flow_" + std::to_string(::getpid()) + "_" +
                  std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl");
    ASSERT_TRUE(engine::Trace::Open(tracePath_));
  }
  std::vector<std::string> TraceLines(std::string_view containing) {
    engine::Trace::Close();
    std::vector<std::string> lines;
    std::ifstream in(tracePath_);
    for (std::string line; std::getline(in, line);)
      if (line.find(containing) != std::string::npos) lines.push_back(line);
    std::filesystem::remove(tracePath_);
    return lines;
  }

  QuietLog quiet;
  engine::World world;

 private:
  std::filesystem::path tracePath_;
};

}  // namespace flow_test
