/*
 * Passes the scene change straight to the world, naming Home as target.
 */
#include "game/screens/load_game.h"

#include "engine/core/world.h"

void LoadGame::LoadScene() { world()->LoadScene(kHomeScene); }
