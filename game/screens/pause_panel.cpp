#include "game/screens/pause_panel.h"

#include "engine/core/log.h"
#include "game/foundation/event_manager.h"
#include "game/level/ingame_manager.h"
#include "game/screens/view_manager.h"

namespace {

void EndPause() {
  if (IngameManager* level = IngameManager::Instance()) {
    level->PauseClosed();
  } else {
    engine::log::Warn("pause panel: no level to resume");
  }
}

// The pause is closed first: the scene change waits in game time, which stands still while
// the level is paused.
void LeaveTo(const char* scene) {
  EventManager::GetInstance()->CallPauseClosed();
  if (ViewManager* director = ViewManager::Instance())
    director->LoadScene(scene, ViewManager::kSceneChangeDelay);
}

}  // namespace

void PausePanel::Resume() { EndPause(); }

void PausePanel::Close() { EndPause(); }

void PausePanel::Home() { LeaveTo("Home"); }

void PausePanel::Restart() { LeaveTo("Ingame"); }
