#pragma once
// LoadGame: the start scene's one behaviour of its own. Once everything the start scene made
// for the whole run has started (the director, the services, the preferences facade), it
// opens the home scene directly, without the loading scene.
#include "engine/core/component.h"

class LoadGame : public engine::Behaviour<LoadGame> {
 public:
  static constexpr const char* kHomeScene = "Home";

  // Replaces the start scene with the home scene (at the end of this frame).
  void LoadScene();

  void Start() override { LoadScene(); }
};
