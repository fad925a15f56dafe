/*
 * Routes the gameplay classes' class-wide events to the sound manager and to GooglePlayScript.
 * Awake settles registered_, and OnEnable and OnDisable both check it, so a losing copy never
 * subscribes and no sound is played twice. The audio handlers do nothing when no sound manager is
 * assigned.
 */
#include "game/services/services_manager.h"

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "game/ball/player_controller.h"
#include "game/level/ingame_manager.h"
#include "game/services/google_play_script.h"

void ServicesManager::Awake() {
  registered_ = RegisterInstance(this);
  if (!registered_) return;
  // Only a root node is marked to outlive the scene; a node with a parent is left to its parent's
  // lifetime.
  if (!node()->parent()) world()->DontDestroyOnLoad(node());
}

void ServicesManager::OnEnable() {
  if (!registered_) return;
  PlayerController::SoundAsked.Add<&ServicesManager::PlayGameSound>(this);
  IngameManager::SoundAsked.Add<&ServicesManager::PlayGameSound>(this);
  IngameManager::MusicResumeAsked.Add<&ServicesManager::ResumeMusicAfterRevive>(this);
  IngameManager::LevelCompleted.Add<&ServicesManager::ReportCompletedLevel>(this);
}

// The events are static and outlive this object, so each Add in OnEnable needs its Remove here, or
// an event would call into a disabled or destroyed manager.
void ServicesManager::OnDisable() {
  if (!registered_) return;
  PlayerController::SoundAsked.Remove<&ServicesManager::PlayGameSound>(this);
  IngameManager::SoundAsked.Remove<&ServicesManager::PlayGameSound>(this);
  IngameManager::MusicResumeAsked.Remove<&ServicesManager::ResumeMusicAfterRevive>(this);
  IngameManager::LevelCompleted.Remove<&ServicesManager::ReportCompletedLevel>(this);
}

void ServicesManager::OnDestroy() { UnregisterInstance(this); }

void ServicesManager::RemapReferences(const engine::Remap& remap) {
  if (soundManager) soundManager = remap(soundManager);
}

void ServicesManager::PlayGameSound(Kelvaro::GameSound sound) {
  if (!soundManager) return;
  Kelvaro::SoundManager& s = *soundManager;
  // There is no default case, so a sound outside the five listed plays nothing.
  switch (sound) {
    case Kelvaro::GameSound::Jump: s.PlayOneSound(s.jump); return;
    case Kelvaro::GameSound::NormalBreakStack: s.PlayOneSound(s.normalBreakStack); return;
    case Kelvaro::GameSound::ImmortalBreakStack: s.PlayOneSound(s.immortalBreakStack); return;
    case Kelvaro::GameSound::PlayerDied: s.PlayOneSound(s.playerDied); return;
    case Kelvaro::GameSound::PassedLevel: s.PlayOneSound(s.passedLevel); return;
  }
}

// A run without music (no clip) has nothing to resume.
void ServicesManager::ResumeMusicAfterRevive() {
  if (soundManager && soundManager->background.AudioClip()) soundManager->ResumeMusic();
}

void ServicesManager::ReportCompletedLevel(int level) { GooglePlayScript::ReportCompletedLevel(level); }
