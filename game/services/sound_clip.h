#pragma once
// SoundClip: one sound asset as the scene data names it; empty until a clip is assigned.
// A plain value shared by copy (the clip itself is reference-counted).
#include <memory>

#include "engine/audio/audio_clip.h"

namespace Kelvaro {

struct SoundClip {
  std::shared_ptr<engine::AudioClip> audioClip;
  const std::shared_ptr<engine::AudioClip>& AudioClip() const { return audioClip; }
};

}  // namespace Kelvaro
