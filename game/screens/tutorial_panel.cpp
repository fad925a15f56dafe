/*
 * Passes the tutorial's closing to the running level, or only logs when none exists.
 */
#include "game/screens/tutorial_panel.h"

#include "engine/core/log.h"
#include "game/level/ingame_manager.h"

void TutorialPanel::Close() {
  if (IngameManager* level = IngameManager::Instance()) {
    level->TutorialClosed();
  } else {
    engine::log::Warn("tutorial panel: no level to go back to");
  }
}
