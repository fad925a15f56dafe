#pragma once
// SceneFlow: the changes between the working scenes. Every change goes through "Loading"
// after a delay in game time, and only one is on its way at a time: a second request is
// dropped, so the first decides where the game goes. While a change is on its way the
// interface takes no input. When a scene reports that it has started, its view goes up and
// the other two go down. Plain run state held by the director; the routine of a change runs
// on the director, which outlives every scene.
#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
class World;
}  // namespace engine
class HomeViewController;
class IngameViewController;
class LoadingViewController;

class SceneFlow {
 public:
  static constexpr std::string_view kHomeScene = "Home";
  static constexpr std::string_view kIngameScene = "Ingame";
  static constexpr std::string_view kLoadingScene = "Loading";

  // The top-level views, one per working scene, and the group input is switched off through.
  struct Views {
    HomeViewController* home = nullptr;
    LoadingViewController* loading = nullptr;
    IngameViewController* ingame = nullptr;
    engine::CanvasGroup* interfaceGroup = nullptr;
  };

  // Whether a change has been asked for and its target has not started yet.
  bool InProgress() const { return change_ != Change::None; }

  // Accepts a change to `sceneName` unless one is on its way already (then it is logged and
  // false is returned). The caller runs CRLoadingScene for an accepted one.
  bool Request(std::string_view sceneName, const Views& views);
  // `sceneName` has started: shows its view (and calls its OnShow), then hides the other two.
  // A name with no view changes nothing.
  void SceneStarted(std::string_view sceneName, const Views& views);

  // Waits `delay` seconds of game time, names the target for the loading scene and loads
  // "Loading" in place of the current scene.
  static engine::Routine CRLoadingScene(engine::World& world, std::string sceneName, float delay);

 private:
  enum class Change {
    None,       // no change asked for
    Requested,  // waiting out the request delay
    Loading,    // the loading scene runs and loads the target
  };
  void Set(Change change, const Views& views);

  Change change_ = Change::None;
};
