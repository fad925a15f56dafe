/*
 * Runs the loading scene with two routines on one behaviour. Start reports to the director, then
 * begins the routine that cycles the loading text. The other starts on request, waits, then loads
 * the target and polls until it is done.
 */
#include "game/screens/scene_loader.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/view_manager.h"

namespace {
constexpr std::array<std::string_view, 3> kLoadingTexts = {"LOADING.", "LOADING..", "LOADING..."};
}

void SceneLoader::Start() {
  if (ViewManager* director = ViewManager::Instance()) {
    director->OnLoadingSceneDone(world()->activeScene());
  } else {
    engine::log::Warn("loading scene: no screen director to show the loading view");
  }
  StartRoutine(CRRunningText());
}

void SceneLoader::LoadScene(float delay) {
  // The loading view asks once per showing; a second request would start a second load.
  if (loadStarted_) return;
  loadStarted_ = true;
  StartRoutine(LoadingScene(delay));
}

engine::Routine SceneLoader::LoadingScene(float delay) {
  co_await engine::WaitSeconds{delay};
  // A local copy, so falling back to Home leaves the class-wide target unchanged.
  std::string target = targetScene;
  if (target.empty() || !world()->HasScene(target)) {
    engine::log::Error("loading scene: no scene named '{}' to load; going to '{}' instead", target,
                       kFallbackScene);
    target = std::string(kFallbackScene);
  }
  // Holding the shared pointer keeps isDone readable across the waits.
  const std::shared_ptr<engine::AsyncLoad> load = world()->LoadSceneAsync(target);
  while (!load->isDone) co_await engine::WaitSeconds{kPollTime};
}

engine::Routine SceneLoader::CRRunningText() {
  for (;;) {
    for (std::string_view text : kLoadingTexts) {
      // Looked up again on each step because the routine spans many frames; one cycle of three
      // texts takes about 0.3 seconds.
      ViewManager* director = ViewManager::Instance();
      if (director && director->LoadingViewController())
        director->LoadingViewController()->SetLoadingText(text);
      co_await engine::WaitSeconds{kTextStepTime};
    }
  }
}
