/*
 * Adds a single node carrying a SceneLoader component to the world it is given.
 */
#include "game/scenes/loading_scene.h"

#include "engine/core/node.h"
#include "game/screens/scene_loader.h"

namespace game {

void BuildLoadingScene(engine::World& world) { world.CreateNode("SceneLoader")->AddComponent<SceneLoader>(); }

}  // namespace game
