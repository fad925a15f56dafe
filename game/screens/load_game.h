#pragma once
// LoadGame: the start scene's one behaviour of its own. As soon as it wakes, with the start
// scene's build, it asks for the home scene, directly, without the loading scene: the start
// scene shows nothing of its own, so the run's first frame is Home's (see
// World::LoadSceneNow). What the start scene made for the whole run (the director, the
// services, the preferences facade) stays, and starts with Home in that first frame.
#include "engine/core/component.h"

class LoadGame : public engine::Behaviour<LoadGame> {
 public:
  static constexpr const char* kHomeScene = "Home";

  // Replaces the start scene with the home scene: at once while World::LoadSceneNow builds
  // the start scene, otherwise at the end of this frame.
  void LoadScene();

  void Awake() override { LoadScene(); }
};
