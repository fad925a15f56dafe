#include "game/scenes/home_scene.h"

#include "game/home/home_ball_scene.h"

namespace game {

void BuildHomeScene(engine::World& world) { BuildHomeBall(world); }

}  // namespace game
