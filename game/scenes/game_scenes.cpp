#include "game/scenes/game_scenes.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/scenes/ingame_scene.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/view_manager.h"
#include "game/services/services_manager.h"

namespace game {
namespace {

// The screen director with the in-game view and its HUD, kept for the whole run.
void BuildDirector(engine::World& w) {
  engine::Node* root = w.CreateNode("ViewManager");
  auto* director = root->AddComponent<ViewManager>();
  engine::Node* ingame = root->AddChild("IngameView");
  director->ingameViewControl = ingame->AddComponent<IngameViewController>();
  director->ingameViewControl->playingViewControl =
      ingame->AddChild("PlayingView")->AddComponent<PlayingViewController>();
}

void BuildServices(engine::World& w) {
  engine::Node* root = w.CreateNode("ServicesManager");
  auto* services = root->AddComponent<ServicesManager>();
  services->soundManager = root->AddChild("SoundManager")->AddComponent<Kelvaro::SoundManager>();
}

std::shared_ptr<const GameData> DataOrDefaults(const SceneOptions& options) {
  if (options.data) return options.data;
  Kelvaro::DataError error;
  if (auto data = LoadGameData(DefaultDataFolder(), error)) return data;
  engine::log::Error("{}", error.Message());
  return std::make_shared<const GameData>();
}

}  // namespace

void RegisterGameScenes(engine::World& world, const SceneOptions& options) {
  const std::shared_ptr<const GameData> data = DataOrDefaults(options);
  world.RegisterScene(kIngameScene, [data](engine::World& w) { BuildIngameScene(w, *data); });

  world.RegisterScene(kStartScene, [options](engine::World& w) {
    // The facade must exist before anything reads through it, and its start-time vibration
    // default must be written before any vibration is asked for: it is the first object of
    // the run and never goes away.
    engine::Node* prefs = w.CreateNode("PlayerPrefs");
    prefs->AddComponent<PlayerPrefsController>();
    w.DontDestroyOnLoad(prefs);
    BuildDirector(w);
    BuildServices(w);

    if (!options.firstScene.empty()) {
      if (w.HasScene(options.firstScene)) {
        w.LoadScene(options.firstScene);
      } else {
        engine::log::Error("there is no scene named '{}'", options.firstScene);
      }
    }
  });
}

}  // namespace game
