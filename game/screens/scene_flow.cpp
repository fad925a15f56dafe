/*
 * Tracks one scene change from request to arrival and swaps the top-level views to match. An
 * accepted Request moves the state to Requested, the start of the loading scene moves it on to
 * Loading, and the start of the home or in-game scene returns it to None. Those steps all go
 * through Set, so the interface's input lock follows the state.
 */
#include "game/screens/scene_flow.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/scene_loader.h"

namespace {

void Show(const engine::Component* view) {
  if (view) view->node()->SetActive(true);
}

void Hide(const engine::Component* view) {
  if (view) view->node()->SetActive(false);
}

}  // namespace

bool SceneFlow::Request(std::string_view sceneName, const Views& views) {
  if (change_ != Change::None) {
    engine::log::Debug("screen director: '{}' asked for while a scene change is on its way; ignored",
                       sceneName);
    return false;
  }
  Set(Change::Requested, views);
  return true;
}

void SceneFlow::SceneStarted(std::string_view sceneName, const Views& views) {
  if (sceneName == kHomeScene) {
    // The new view goes up before the others go down, so the switch has no moment with every view
    // hidden.
    Show(views.home);
    if (views.home) views.home->OnShow();
    Hide(views.loading);
    Hide(views.ingame);
  } else if (sceneName == kIngameScene) {
    Show(views.ingame);
    if (views.ingame) views.ingame->OnShow();
    Hide(views.loading);
    Hide(views.home);
  } else if (sceneName == kLoadingScene) {
    Show(views.loading);
    if (views.loading) views.loading->OnShow();
    Hide(views.ingame);
    Hide(views.home);
  } else {
    engine::log::Debug("screen director: '{}' is not a scene it has a view for", sceneName);
    // Returning here skips Set, so an unknown scene name does not unlock input during a change.
    return;
  }
  if (sceneName == kLoadingScene) {
    // A loading scene that starts with no accepted request leaves the state at None.
    if (change_ == Change::Requested) Set(Change::Loading, views);
  } else {
    Set(Change::None, views);
  }
}

void SceneFlow::Set(Change change, const Views& views) {
  if (change == change_) return;
  change_ = change;
  switch (change) {
    case Change::None: engine::log::Debug("screen director: scene change done"); break;
    case Change::Requested: engine::log::Debug("screen director: scene change requested"); break;
    case Change::Loading: engine::log::Debug("screen director: loading the target scene"); break;
  }
  if (views.interfaceGroup) views.interfaceGroup->SetInteractable(change == Change::None);
}

// The name is taken by value because the routine resumes after the caller's string may be gone.
engine::Routine SceneFlow::CRLoadingScene(engine::World& world, std::string sceneName, float delay) {
  co_await engine::WaitSeconds{delay};
  SceneLoader::SetTargetScene(sceneName);
  world.LoadScene(kLoadingScene);
}
