#pragma once
// ScreenTrace: writes {"ev":"screen","show":name} when the screen it sits on becomes visible
// and {"ev":"screen","hide":name} when it stops being so, name being the screen's node name.
// Screens show and hide by activating their node, so enable and disable are exactly that.
// Put one on the root node of every screen and panel; it lives and dies with that node.
#include "engine/core/component.h"

class ScreenTrace : public engine::Behaviour<ScreenTrace> {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
