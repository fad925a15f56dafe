#pragma once
// ViewManager: the screen director — it lives for the whole run (the first one wins, a later
// copy removes itself) and shows the view of each scene as that scene's manager reports it
// ready. For now it carries only what the level scene talks to: the scene-ready call, the
// tutorial flag and the in-game view; the screens themselves come with their own work.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

class IngameViewController;

class ViewManager : public engine::Behaviour<ViewManager>,
                    public engine::Singleton<ViewManager, engine::SingletonPolicy::KeepFirst> {
 public:
  // ---- authored ----
  // The in-game view, parent of the HUD.
  IngameViewController* ingameViewControl = nullptr;

  // The tutorial has been shown during this run (never saved).
  bool isTutorialShowed = false;

  // Each scene's manager calls this with the active scene's name when its scene starts.
  void OnLoadingSceneDone(std::string_view sceneName);

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const engine::Remap& remap) override;
};
