#pragma once
// The game's seven sounds, one render function each, and the table the generator walks to
// write them. Every render is a pure function of the code: fixed seeds, no clock, no files.
#include <span>
#include <string_view>

#include "tools/soundgen/synth.h"

namespace soundgen {

// Effects peak a little under full scale, leaving the mixer headroom for a burst of smashes.
// The ones heard on every tap and bounce are kept soft by their sound (rounded, low-passed),
// not by their level, so each cuts through the music.
inline constexpr double kEffectPeakDb = -3.0;
// The music is levelled by loudness rather than by peaks, and sits under the effects: its
// peaks stay at least a decibel below theirs.
inline constexpr double kMusicLoudnessLufs = -17.0;
inline constexpr double kMusicPeakCeilingDb = -4.0;
// libvorbis quality of the music file: about 112 kbit/s for stereo, where soft synthesised
// pads and plucks sound as rendered.
inline constexpr float kMusicQuality = 0.3f;

Buffer RenderClick();      // UI button
Buffer RenderJump();       // the ball bouncing on a ring
Buffer RenderBreak();      // a ring smashed
Buffer RenderFireBreak();  // a ring smashed in fire mode
Buffer RenderVictory();    // level completed
Buffer RenderDeath();      // the ball died
Buffer RenderMusic();      // background loop; its last sample runs on into its first

struct ClipRecipe {
  std::string_view fileName;  // under the assets' sounds/ folder; ".ogg" ones are Ogg Vorbis
  Buffer (*render)();
  bool loops;
};

// All seven, in a fixed order.
std::span<const ClipRecipe> AllClips();

}  // namespace soundgen
