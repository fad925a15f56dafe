#include "game/screens/playing_view_controller.h"

#include <algorithm>

#include "engine/core/log.h"

void PlayingViewController::UpdateLevelProgress(float levelProgress) {
  levelProgress_ = std::clamp(levelProgress, 0.0f, 1.0f);
  engine::log::Debug("HUD: level progress {:.3f}", levelProgress_);
}
