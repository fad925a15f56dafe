#pragma once
// TutorialPanel: the first-run tutorial overlay over the level, shown once per run on the
// early levels while game time stands still. Close ends the tutorial through the level's
// state machine, as Resume ends the pause. Part of the persistent interface.
#include "engine/core/component.h"

class TutorialPanel : public engine::Behaviour<TutorialPanel> {
 public:
  void Close();
};
