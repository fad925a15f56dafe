#include "game/scenes/game_scenes.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/foundation/player_prefs_controller.h"

namespace game {

void RegisterGameScenes(engine::World& world, const SceneOptions& options) {
  world.RegisterScene(kStartScene, [options](engine::World& w) {
    // The facade must exist before anything reads through it, and its start-time vibration
    // default must be written before any vibration is asked for: it is the first object of
    // the run and never goes away.
    engine::Node* prefs = w.CreateNode("PlayerPrefs");
    prefs->AddComponent<PlayerPrefsController>();
    w.DontDestroyOnLoad(prefs);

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
