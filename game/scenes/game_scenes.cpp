#include "game/scenes/game_scenes.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/foundation/mesh_detail.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/ingame_scene.h"
#include "game/scenes/interface_parts.h"
#include "game/scenes/interface_scene.h"
#include "game/scenes/loading_scene.h"
#include "game/screens/ingame_views.h"
#include "game/screens/load_game.h"
#include "game/screens/ui_theme.h"
#include "game/screens/view_manager.h"
#include "game/services/google_play_script.h"
#include "game/services/services_manager.h"
#include "game/services/sound_manager.h"
#include "game/sky/sky_clouds.h"

namespace game {
namespace {

void BuildServices(engine::World& w, const Settings& settings) {
  engine::Node* root = w.CreateNode("ServicesManager");
  auto* services = root->AddComponent<ServicesManager>();
  services->soundManager = root->AddChild("SoundManager")->AddComponent<Kelvaro::SoundManager>();
  // After the interface, so a sign-in it asks for at once has a screen to be drawn on.
  engine::Node* gameServices = w.CreateNode("GooglePlayScript");
  gameServices->AddComponent<GooglePlayScript>(settings.gameServices);
  w.DontDestroyOnLoad(gameServices);
}

std::shared_ptr<const GameData> DataOrDefaults(const SceneOptions& options) {
  if (options.data) return options.data;
  Kelvaro::DataError error;
  if (auto data = LoadGameData(DefaultDataFolder(), error)) return data;
  engine::log::Error("{}", error.Message());
  return std::make_shared<const GameData>();
}

// Every scene load is written to the trace as the scene is built.
void Register(engine::World& world, const char* name, engine::World::SceneBuilder build) {
  world.RegisterScene(name, [name, build = std::move(build)](engine::World& w) {
    engine::TraceEvent("scene").Str("name", name);
    build(w);
  });
}

}  // namespace

void RegisterGameScenes(engine::World& world, const SceneOptions& options) {
  const std::shared_ptr<const GameData> data = DataOrDefaults(options);
  Register(world, kIngameScene, [data](engine::World& w) { BuildIngameScene(w, *data); });
  Register(world, kHomeScene, [](engine::World& w) { BuildHomeScene(w); });
  Register(world, kLoadingScene, [](engine::World& w) { BuildLoadingScene(w); });

  Register(world, kStartScene, [options, data](engine::World& w) {
    // The facade must exist before anything reads through it, and its start-time vibration
    // default must be written before any vibration is asked for: it is the first object of
    // the run and never goes away.
    engine::Node* prefs = w.CreateNode("PlayerPrefs");
    prefs->AddComponent<PlayerPrefsController>();
    w.DontDestroyOnLoad(prefs);
    ViewManager* director = BuildInterface(w, data->settings);
    if (options.showFps) parts::BuildFps(director->node());
    BuildServices(w, data->settings);

    if (options.firstScene.empty()) {
      w.CreateNode("LoadGame")->AddComponent<LoadGame>();
    } else if (w.HasScene(options.firstScene)) {
      w.LoadScene(options.firstScene);
    } else {
      engine::log::Error("there is no scene named '{}'", options.firstScene);
    }
  });
}

void PrepareFirstScene() {
  theme::PrepareFonts();
  PaintCloudsAhead();
  PaintIngameArtAhead();
  Kelvaro::SoundManager::ReadClipsAhead();
}

void ShowOnScreen(int width, int height) {
  static bool reported = false;
  const double share = Kelvaro::MeshDetail::ScreenShareOf(width, height);
  if (share <= 0.0) return;
  if (!reported || share > Kelvaro::MeshDetail::ScreenShare()) Kelvaro::MeshDetail::SetScreenShare(share);
  reported = true;
}

}  // namespace game
