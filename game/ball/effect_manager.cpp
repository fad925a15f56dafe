/*
 * Registers the in-game effects instance on waking, unregisters it on destruction, and traces
 * splash-detach calls.
 */
#include "game/ball/effect_manager.h"

#include "engine/core/log.h"

void EffectManager::Awake() { RegisterInstance(this); }

void EffectManager::OnDestroy() { UnregisterInstance(this); }

void EffectManager::DisableSplashTexture() { engine::log::Trace("effects: no splash decals to detach yet"); }
