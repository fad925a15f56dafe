#pragma once
// ServicesManager: the run-long holder of the audio service. The first one wins and survives
// every scene change; a later copy removes itself.
#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "game/services/sound_manager.h"

class ServicesManager : public engine::Behaviour<ServicesManager>,
                        public engine::Singleton<ServicesManager, engine::SingletonPolicy::KeepFirst> {
 public:
  // ---- authored ----
  Kelvaro::SoundManager* soundManager = nullptr;

  Kelvaro::SoundManager* SoundManager() const { return soundManager; }

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const engine::Remap& remap) override;
};
