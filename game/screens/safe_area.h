#pragma once
// SafeArea: keeps its node's rectangle over the canvas minus the top and bottom safe-area
// insets (notch, status bar, home indicator), so the controls laid out inside it never sit
// under them whatever phone the game runs on. Put it on a full-stretch child of the canvas
// (or of a full-screen view); backgrounds and veils stay outside it, reaching the edges.
#include "engine/core/component.h"

namespace engine {
class Canvas;
}

class SafeArea : public engine::Behaviour<SafeArea> {
 public:
  // Before the canvas draws (it draws last of all LateUpdates), after every game Update.
  int ExecutionOrder() const override { return 9000; }
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

  // Fits the rectangle to the current insets now.
  void Apply();

 private:
  engine::Canvas* FindCanvas() const;
};
