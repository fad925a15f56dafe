#pragma once
// PausePanel: the pause overlay over the level. Resume and Close end the pause through the
// level's state machine (the HUD then tells the director to hide the panel and restart time);
// Home and Restart close the pause themselves, so time runs again, and then ask the director
// for the scene change. The director shows and hides it; part of the persistent interface.
#include "engine/core/component.h"

class PausePanel : public engine::Behaviour<PausePanel> {
 public:
  void Resume();
  void Close();
  void Home();
  void Restart();
};
