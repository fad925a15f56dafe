#pragma once
// ServicesManager: the run-long holder of the audio service, and the services' ear for
// gameplay: the sounds the ball and the level manager ask for, the music's return after a
// revive and a completed level's reports reach the services through it, as class-wide events
// of the gameplay classes it subscribes to while enabled. The first one wins and survives
// every scene change; a later copy removes itself.
#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "game/foundation/game_sound.h"
#include "game/services/sound_manager.h"

class ServicesManager : public engine::Behaviour<ServicesManager>,
                        public engine::Singleton<ServicesManager, engine::SingletonPolicy::KeepFirst> {
 public:
  // ---- authored ----
  Kelvaro::SoundManager* soundManager = nullptr;

  Kelvaro::SoundManager* SoundManager() const { return soundManager; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void PlayGameSound(Kelvaro::GameSound sound);
  void ResumeMusicAfterRevive();
  void ReportCompletedLevel(int level);

  // False for a copy that lost to the run's first one and is being destroyed.
  bool registered_ = false;
};
