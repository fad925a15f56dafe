#include "game/screens/ingame_view_controller.h"

#include "game/screens/playing_view_controller.h"

void IngameViewController::RemapReferences(const engine::Remap& remap) {
  if (playingViewControl) playingViewControl = remap(playingViewControl);
}
