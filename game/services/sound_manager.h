#pragma once
// SoundManager: the game's sound effects and background music, held by ServicesManager for
// the whole run. For now it carries the clips and the calls the level scene makes; playing
// them comes with the audio work.
#include "engine/core/component.h"
#include "game/services/sound_clip.h"

namespace Kelvaro {

class SoundManager : public engine::Behaviour<SoundManager> {
 public:
  // ---- authored ----
  SoundClip background;
  SoundClip button;
  SoundClip jump;
  SoundClip normalBreakStack;
  SoundClip immortalBreakStack;
  SoundClip passedLevel;
  SoundClip playerDied;

  // Plays `clip` once unless sound is off.
  void PlayOneSound(const SoundClip& clip);
  // Resumes a paused music source.
  void ResumeMusic();
};

}  // namespace Kelvaro
