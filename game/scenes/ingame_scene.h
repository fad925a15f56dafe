#pragma once
// The in-game scene ("Ingame"): the camera with the band's gradient background, the sun light
// and the sun decoration, the pillar with its cap, the bottom platform and the stand, the ring
// pool holding a template of every shape, the effects manager, and last the level manager,
// which builds the tower when the scene starts. Built anew for every level attempt.
#include "engine/core/world.h"
#include "game/scenes/game_data.h"

namespace game {

inline constexpr const char* kIngameScene = "Ingame";

void BuildIngameScene(engine::World& world, const GameData& data);

}  // namespace game
