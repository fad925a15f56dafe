#pragma once
// Registers every scene of the game with the world, by name. The start scene builds what
// lives for the whole run (the preferences facade, the screen director, the services) and then
// opens the first working scene.
#include <memory>
#include <string>

#include "game/scenes/game_data.h"

namespace engine {
class World;
}

namespace game {

inline constexpr const char* kStartScene = "Start";

struct SceneOptions {
  // The scene the start scene opens; empty: the first working scene of the game.
  std::string firstScene;
  // The run's authored data, read and checked at start-up. Empty: read from the default data
  // folder when a scene first needs it (a bad file then logs its message and the scene is
  // built from the defaults).
  std::shared_ptr<const GameData> data;
  // Show the frame-rate text (--fps).
  bool showFps = false;
};

void RegisterGameScenes(engine::World& world, const SceneOptions& options);

// Starts on workers the slow, unchanging work the first scene's build would otherwise do on
// the way to the first frame: the fonts' bake, the textures painted in code and the reading
// of the sound files. A windowed run calls it as soon as it starts; the scenes build the same
// without it.
void PrepareFirstScene();

// Tells the game the size of the drawable it is shown on, in pixels: round shapes built from
// then on get as many facets as that screen shows (see MeshDetail). The first report sets the
// cut; later ones only make it finer, when the window has grown, so shrinking a window never
// rebuilds a mesh. Runs without a window cut for the phone screen.
void ShowOnScreen(int width, int height);

}  // namespace game
