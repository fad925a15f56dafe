#pragma once
// PlayingViewController: the in-game HUD. For now it keeps the level progress it is given
// (the bar that shows it comes with the HUD's own work); it lives with the director.
#include "engine/core/component.h"

class PlayingViewController : public engine::Behaviour<PlayingViewController> {
 public:
  // Share of the level's rings broken so far, from 0 to 1 (clamped).
  void UpdateLevelProgress(float levelProgress);
  float levelProgress() const { return levelProgress_; }

 private:
  float levelProgress_ = 0.0f;
};
