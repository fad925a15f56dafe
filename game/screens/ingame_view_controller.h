#pragma once
// IngameViewController: the in-game part of the persistent interface, parent of the HUD, the
// revive view and the end view. For now it only leads to the HUD; it lives with the director.
#include "engine/core/component.h"

class PlayingViewController;

class IngameViewController : public engine::Behaviour<IngameViewController> {
 public:
  // ---- authored ----
  PlayingViewController* playingViewControl = nullptr;

  void RemapReferences(const engine::Remap& remap) override;
};
