#include "game/services/sound_manager.h"

#include "engine/core/log.h"

namespace Kelvaro {

void SoundManager::PlayOneSound(const SoundClip& clip) {
  engine::log::Debug("sound: one-shot {} (no audio output yet)",
                     clip.AudioClip() ? "requested" : "without a clip");
}

void SoundManager::ResumeMusic() { engine::log::Debug("sound: resume music (no audio output yet)"); }

}  // namespace Kelvaro
