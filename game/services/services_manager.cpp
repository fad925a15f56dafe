#include "game/services/services_manager.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

void ServicesManager::Awake() {
  if (!RegisterInstance(this)) return;
  if (!node()->parent()) world()->DontDestroyOnLoad(node());
}

void ServicesManager::OnDestroy() { UnregisterInstance(this); }

void ServicesManager::RemapReferences(const engine::Remap& remap) {
  if (soundManager) soundManager = remap(soundManager);
}
