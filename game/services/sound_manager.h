#pragma once
// SoundManager: the game's sound effects and its one background tune, and the sound and music
// settings. Held by ServicesManager and kept for the whole run. Effects are fire-and-forget
// one-shots on one source; the music loops on another and fades in when it starts. While the
// pause panel or the tutorial is open the music holds its place (hub events), and it goes on
// when they close.
//
// Clips the scene leaves empty are read, when the manager wakes, from the game's sound files
// (assets/sounds/*.wav); a missing file is logged once and that clip stays silent.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/services/sound_clip.h"

namespace engine {
class AudioSource;
}

namespace Kelvaro {

class SoundManager : public engine::Behaviour<SoundManager> {
 public:
  static constexpr std::string_view Sound_PPK = "SOUND_KEY";
  static constexpr std::string_view Music_PPK = "MUSIC_KEY";
  // The music's full volume: it sits under the effects, never at the top of the scale.
  static constexpr float kMusicVolume = 0.7f;

  // ---- authored (made on this node when the scene leaves them empty) ----
  engine::AudioSource* soundSource = nullptr;
  engine::AudioSource* musicSource = nullptr;
  SoundClip background;
  SoundClip button;
  SoundClip jump;
  SoundClip normalBreakStack;
  SoundClip immortalBreakStack;
  SoundClip passedLevel;
  SoundClip playerDied;

  // Starts reading the clip files a scene's manager fills in on a worker (see
  // AudioClip::ReadAhead), for a first scene that is about to be built.
  static void ReadClipsAhead();

  // "SOUND_KEY" / "MUSIC_KEY" hold 0 (absent counts as on).
  static bool IsSoundOff();
  static bool IsMusicOff();

  // Plays `clip` once over whatever sounds, unless sound is off (then nothing, nothing queued).
  void PlayOneSound(const SoundClip& clip);
  // Makes `clip` the music in every case; with music on, starts it from the beginning, looping,
  // and fades it in from silence over `volumeUpTime` seconds.
  void PlayMusic(const SoundClip& clip, float volumeUpTime);
  // Holds the music where it is / goes on from there (nothing when it is not paused).
  void PauseMusic();
  void ResumeMusic();
  // Flip the setting, cutting what sounds when it turns off.
  void ToggleSound();
  void ToggleMusic();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void FillMissingSources();
  void FillMissingClips();
  engine::Routine CRVolumeUp(float time);
};

}  // namespace Kelvaro
