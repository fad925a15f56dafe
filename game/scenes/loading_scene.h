#pragma once
// The loading scene ("Loading"): only the scene loader, which shows the persistent loading
// view and loads the target scene the director chose. Built for every scene change and gone
// as soon as the target replaces it.
#include "engine/core/world.h"

namespace game {

inline constexpr const char* kLoadingScene = "Loading";

void BuildLoadingScene(engine::World& world);

}  // namespace game
