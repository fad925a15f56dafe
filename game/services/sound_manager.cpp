#include "game/services/sound_manager.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/storage/asset_path.h"
#include "engine/storage/prefs_store.h"
#include "game/foundation/event_manager.h"

namespace Kelvaro {
namespace {

constexpr int kOff = 0;
constexpr int kOn = 1;

bool IsOn(std::string_view key) { return engine::Prefs::GetInt(key, kOn) != kOff; }

// The trace names a clip by its file's stem ("jump"), not by its whole path.
void TraceSound(const engine::AudioClip& clip) {
  if (!engine::Trace::enabled()) return;
  engine::TraceEvent("sound").Str("clip", std::filesystem::path(clip.name()).stem().string());
}

void LoadIfEmpty(SoundClip& clip, std::string_view file, engine::AudioClip::Kind kind) {
  if (clip.audioClip) return;
  // Load names the file in its own message when it fails; the clip then stays silent.
  clip.audioClip =
      engine::AudioClip::Load(engine::AssetPath(std::string("sounds/") + std::string(file)), kind);
}

}  // namespace

bool SoundManager::IsSoundOff() { return !IsOn(Sound_PPK); }
bool SoundManager::IsMusicOff() { return !IsOn(Music_PPK); }

void SoundManager::Awake() {
  FillMissingSources();
  FillMissingClips();
}

void SoundManager::FillMissingSources() {
  if (!soundSource) soundSource = node()->AddComponent<engine::AudioSource>();
  if (!musicSource) {
    musicSource = node()->AddComponent<engine::AudioSource>();
    // Turning music on before anything has played starts it at full volume, looping.
    musicSource->SetLoop(true);
    musicSource->SetVolume(kMusicVolume);
  }
}

void SoundManager::FillMissingClips() {
  using Kind = engine::AudioClip::Kind;
  LoadIfEmpty(background, "music.ogg", Kind::Music);
  LoadIfEmpty(button, "click.wav", Kind::Sound);
  LoadIfEmpty(jump, "jump.wav", Kind::Sound);
  LoadIfEmpty(normalBreakStack, "break.wav", Kind::Sound);
  LoadIfEmpty(immortalBreakStack, "fire_break.wav", Kind::Sound);
  LoadIfEmpty(passedLevel, "victory.wav", Kind::Sound);
  LoadIfEmpty(playerDied, "death.wav", Kind::Sound);
}

void SoundManager::Start() {
  // First-run defaults, written only when absent so a player's choice stays.
  if (!engine::Prefs::HasKey(Sound_PPK)) engine::Prefs::SetInt(Sound_PPK, kOn);
  if (!engine::Prefs::HasKey(Music_PPK)) engine::Prefs::SetInt(Music_PPK, kOn);
}

void SoundManager::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnPause.Add<&SoundManager::PauseMusic>(this);
  hub->OnTutorial.Add<&SoundManager::PauseMusic>(this);
  hub->OnPauseClosed.Add<&SoundManager::ResumeMusic>(this);
  hub->OnTutorialClose.Add<&SoundManager::ResumeMusic>(this);
}

void SoundManager::OnDisable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnPause.Remove<&SoundManager::PauseMusic>(this);
  hub->OnTutorial.Remove<&SoundManager::PauseMusic>(this);
  hub->OnPauseClosed.Remove<&SoundManager::ResumeMusic>(this);
  hub->OnTutorialClose.Remove<&SoundManager::ResumeMusic>(this);
}

void SoundManager::RemapReferences(const engine::Remap& remap) {
  soundSource = remap(soundSource);
  musicSource = remap(musicSource);
}

void SoundManager::PlayOneSound(const SoundClip& clip) {
  if (IsSoundOff()) return;
  if (!clip.AudioClip() || !soundSource) return;
  if (soundSource->PlayOneShot(clip.AudioClip())) TraceSound(*clip.AudioClip());
}

void SoundManager::PlayMusic(const SoundClip& clip, float volumeUpTime) {
  if (!musicSource) return;
  musicSource->SetClip(clip.AudioClip());
  if (IsMusicOff()) return;
  musicSource->SetLoop(true);
  musicSource->SetVolume(0.0f);
  musicSource->Play();
  if (clip.AudioClip()) TraceSound(*clip.AudioClip());
  StartRoutine(CRVolumeUp(volumeUpTime));
}

engine::Routine SoundManager::CRVolumeUp(float time) {
  // The first step lands in the frame the ramp starts; the last one is exactly full volume.
  float t = 0.0f;
  while (t < time) {
    t += engine::Time::deltaTime();
    if (musicSource) musicSource->SetVolume(kMusicVolume * std::min(1.0f, t / time));
    co_await engine::NextFrame{};
  }
}

void SoundManager::PauseMusic() {
  if (musicSource) musicSource->Pause();
}

void SoundManager::ResumeMusic() {
  if (musicSource && musicSource->isPaused()) musicSource->UnPause();
}

void SoundManager::ToggleSound() {
  if (IsOn(Sound_PPK)) {
    engine::Prefs::SetInt(Sound_PPK, kOff);
    if (soundSource) soundSource->Stop();
  } else {
    engine::Prefs::SetInt(Sound_PPK, kOn);
    if (soundSource) soundSource->Play();
  }
}

void SoundManager::ToggleMusic() {
  if (IsOn(Music_PPK)) {
    engine::Prefs::SetInt(Music_PPK, kOff);
    if (musicSource) musicSource->Stop();
  } else {
    engine::Prefs::SetInt(Music_PPK, kOn);
    if (musicSource) musicSource->Play();
  }
}

}  // namespace Kelvaro
