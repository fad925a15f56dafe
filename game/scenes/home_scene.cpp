#include "game/scenes/home_scene.h"

#include "game/home/home_ball_scene.h"
#include "game/screens/view_manager.h"

namespace game {

// The default ball draws with the director's material, so the colour the director gives the
// player reaches it; without a director (tests of the scene alone) it has its own.
void BuildHomeScene(engine::World& world) {
  const ViewManager* director = ViewManager::Instance();
  BuildHomeBall(world, director ? director->look.playerMat : nullptr);
}

}  // namespace game
