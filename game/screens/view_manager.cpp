#include "game/screens/view_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "game/screens/ingame_view_controller.h"

void ViewManager::Awake() {
  if (!RegisterInstance(this)) return;
  if (!node()->parent()) world()->DontDestroyOnLoad(node());
}

void ViewManager::OnDestroy() { UnregisterInstance(this); }

void ViewManager::RemapReferences(const engine::Remap& remap) {
  if (ingameViewControl) ingameViewControl = remap(ingameViewControl);
}

void ViewManager::OnLoadingSceneDone(std::string_view sceneName) {
  // The views that this switches between do not exist yet.
  engine::log::Debug("screen director: scene '{}' is ready", sceneName);
}
