#pragma once
// SceneLoader: the behaviour of the loading scene. When the scene starts it tells the director
// (which shows the loading view), runs the loading text, and — asked by the loading view —
// loads the target scene asynchronously after a fixed wait; the target then replaces the
// loading scene and this loader with it. The target scene's name is class-wide and keeps its
// value across scene changes; the director sets it before it opens the loading scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
struct AsyncLoad;
}

class SceneLoader : public engine::Behaviour<SceneLoader> {
 public:
  static constexpr float kTextStepTime = 0.1f;
  static constexpr float kPollTime = 0.1f;
  // Where a loading scene opened without a target goes instead of hanging.
  static constexpr std::string_view kFallbackScene = "Home";

  static void SetTargetScene(std::string_view sceneName) { targetScene = std::string(sceneName); }
  static inline std::string targetScene;

  // Starts loading the target `delay` seconds of game time from now.
  void LoadScene(float delay);

  void Start() override;

 private:
  engine::Routine LoadingScene(float delay);
  engine::Routine CRRunningText();

  bool loadStarted_ = false;
};
