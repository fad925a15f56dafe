/*
 * Plays one-shot effects and looping music on two separate audio sources, each governed by its own
 * saved on/off setting. Awake supplies any source or clip the scene left empty, but the play
 * methods still check, as a clip can fail to load. The settings are read from Prefs at every play,
 * so a toggle counts from the next call. Music also follows the hub's pause and tutorial events
 * while this is enabled.
 */
#include "game/services/sound_manager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// A key that was never written counts as on, so sound works before Start has stored the defaults.
bool IsOn(std::string_view key) { return engine::Prefs::GetInt(key, kOn) != kOff; }

// The trace names a clip by its file's stem ("jump"), not by its whole path.
void TraceSound(const engine::AudioClip& clip) {
  // Leaves before the path and string work when tracing is off.
  if (!engine::Trace::enabled()) return;
  engine::TraceEvent("sound").Str("clip", std::filesystem::path(clip.name()).stem().string());
}

// The clips a manager fills in when the scene leaves them empty, and their files.
struct ClipFile {
  // A pointer to the member, not to a clip: it is applied to a manager with this->*, so one
  // constant table serves any instance.
  SoundClip SoundManager::*clip;
  std::string_view file;
  engine::AudioClip::Kind kind;
};
constexpr ClipFile kClipFiles[] = {
    {&SoundManager::background, "music.ogg", engine::AudioClip::Kind::Music},
    {&SoundManager::button, "click.wav", engine::AudioClip::Kind::Sound},
    {&SoundManager::jump, "jump.wav", engine::AudioClip::Kind::Sound},
    {&SoundManager::normalBreakStack, "break.wav", engine::AudioClip::Kind::Sound},
    {&SoundManager::immortalBreakStack, "fire_break.wav", engine::AudioClip::Kind::Sound},
    {&SoundManager::passedLevel, "victory.wav", engine::AudioClip::Kind::Sound},
    {&SoundManager::playerDied, "death.wav", engine::AudioClip::Kind::Sound},
};

std::string ClipPath(std::string_view file) {
  return engine::AssetPath(std::string("sounds/") + std::string(file));
}

}  // namespace

bool SoundManager::IsSoundOff() { return !IsOn(Sound_PPK); }
bool SoundManager::IsMusicOff() { return !IsOn(Music_PPK); }

void SoundManager::Awake() {
  FillMissingSources();
  FillMissingClips();
}

// Loop and volume are set only on a music source made here; one assigned in the scene keeps its
// own settings.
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
  for (const ClipFile& c : kClipFiles) {
    SoundClip& clip = this->*c.clip;
    if (clip.audioClip) continue;
    // Load names the file in its own message when it fails; the clip then stays silent.
    clip.audioClip = engine::AudioClip::Load(ClipPath(c.file), c.kind);
  }
}

// Builds its paths with ClipPath from the same table as FillMissingClips, so both name the same
// files. It lists every clip in the table, including those the scene has assigned itself.
void SoundManager::ReadClipsAhead() {
  std::vector<std::string> paths;
  for (const ClipFile& c : kClipFiles) paths.push_back(ClipPath(c.file));
  engine::AudioClip::ReadAhead(paths);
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
  // The clip is set even with music off, so that ToggleMusic has it ready when the player turns
  // music on.
  musicSource->SetClip(clip.AudioClip());
  if (IsMusicOff()) return;
  musicSource->SetLoop(true);
  // Silenced before Play, so the ramp starts from nothing rather than from the volume the source
  // had before.
  musicSource->SetVolume(0.0f);
  musicSource->Play();
  if (clip.AudioClip()) TraceSound(*clip.AudioClip());
  StartRoutine(CRVolumeUp(volumeUpTime));
}

engine::Routine SoundManager::CRVolumeUp(float time) {
  // The first step lands in the frame the ramp starts; the last one is exactly full volume.
  float t = 0.0f;
  // With a time of 0.5 s and frames of 0.2 s the steps are 40%, 80% and, capped by min, 100% of
  // kMusicVolume. The source is checked on each pass because the ramp spans frames.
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
  // Only a paused source is resumed, so a close event leaves music that is already playing, or was
  // never started, alone.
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

// Turning music on plays whatever clip PlayMusic set last, even one set while music was off.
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
