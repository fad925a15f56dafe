#pragma once
// PanelPopIn: replays the show animation of a screen each time the screen is shown. Screens
// show by activating their node, which would otherwise leave their animators in whatever pose
// they last had; this snaps every animator below to hidden and sets it showing again, so a
// panel fades and pops in on every opening. The animators run on unscaled time, so this works
// while the game is paused. Sits on the screen's root node, after its animators.
#include "engine/core/component.h"

class PanelPopIn : public engine::Behaviour<PanelPopIn> {
 public:
  static constexpr const char* kParameter = "show";

  void OnEnable() override;
};
