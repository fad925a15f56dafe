#pragma once
// Registers every scene of the game with the world, by name. The start scene builds what
// lives for the whole run (the preferences facade now; the persistent interface and the
// services as they arrive) and then opens the first working scene.
#include <string>

namespace engine {
class World;
}

namespace game {

inline constexpr const char* kStartScene = "Start";

struct SceneOptions {
  // The scene the start scene opens; empty: the first working scene of the game.
  std::string firstScene;
};

void RegisterGameScenes(engine::World& world, const SceneOptions& options);

}  // namespace game
