#pragma once
// The home scene ("Home"): the home ball bouncing on its turning pillar top under a drifting
// sky, behind the persistent home screen. Its manager tells the director the scene is up.
// Built anew each time the game comes home.
#include "engine/core/world.h"

namespace game {

inline constexpr const char* kHomeScene = "Home";

void BuildHomeScene(engine::World& world);

}  // namespace game
