#pragma once
// Fixture for the in-game views: the game's real start scene (persistent interface, director,
// services) opening a small level at a level past the tutorial, on a phone-sized canvas, with
// a recording vibration facility. The ball is switched off unless a test needs it, so nothing
// but the test drives the level's state or the HUD's meter. Controls are clicked through the
// event system, as a finger or a QA script would.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "game/ball/player_controller.h"
#include "game/level/ingame_manager.h"
#include "game/screens/end_game_view_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/revive_view_controller.h"
#include "game/screens/view_manager.h"
#include "platform/vibration.h"
#include "platform/vibration_scripted.h"
#include "tests/game/level/level_scene.h"

namespace hud_test {

inline constexpr const char* kRings =
    R"({"stackType": "STACK_6_PARTS", "minStackNumber": 4, "maxStackNumber": 4})";
// Past the tutorial's levels, so play starts without the tutorial panel.
inline constexpr int kLevel = 12;

class HudSceneTest : public level_test::LevelSceneTest {
 protected:
  HudSceneTest() {
    engine::Input::Reset();
    engine::Input::SetScreenSize({540, 960});
    auto facility = std::make_unique<platform::VibrationScripted>();
    vibration = facility.get();
    platform::Vibration::Install(std::move(facility));
  }
  ~HudSceneTest() override { platform::Vibration::Install(nullptr); }

  IngameManager& Begin(int level = kLevel, bool ballOn = false) {
    engine::Prefs::SetInt(PlayerPrefsKey::SAVED_LEVEL_PPK, level);
    IngameManager& m = Start(level_test::OneBandTable(kRings));
    // Levels up to 9 open the tutorial at their first start in a run: close it, as a player would.
    if (m.IngameState() == Kelvaro::IngameState::Ingame_Tutorial) m.TutorialClosed();
    if (!ballOn)
      if (PlayerController* ball = PlayerController::Instance()) ball->SetEnabled(false);
    Frames(1);
    return m;
  }

  ViewManager& director() const { return *ViewManager::Instance(); }
  IngameViewController& ingame() const { return *director().ingameViewControl; }
  PlayingViewController& hud() const { return *ingame().playingViewControl; }
  ReviveViewController& revive() const { return *ingame().reviveViewControl; }
  EndGameViewController& end() const { return *ingame().endGameViewControl; }
  IngameManager& level() const { return *IngameManager::Instance(); }

  // Clicks a control by its path from the world's roots and lets the click land.
  void Click(const std::string& path) {
    engine::Node* control = world.Find(path);
    ASSERT_NE(control, nullptr) << path;
    ASSERT_EQ(engine::EventSystem::ClickAt(control), engine::EventSystem::ClickResult::Queued)
        << path << ": " << engine::EventSystem::Describe(engine::EventSystem::ClickAt(control));
    Frames(2);
  }
  // Steps frames until `done` holds, for at most `seconds` of frames; whether it came true.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / level_test::kFrame) + 1; ++i) {
      if (done()) return true;
      world.Frame(level_test::kFrame);
    }
    return done();
  }
  static bool Shown(const engine::Component& c) { return c.node()->activeInHierarchy(); }

  platform::VibrationScripted* vibration = nullptr;
};

}  // namespace hud_test
