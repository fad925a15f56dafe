/*
 * Supplies the fixed table pairing each output file name with its render function.
 */
#include "tools/soundgen/clips.h"

#include <array>

namespace soundgen {

std::span<const ClipRecipe> AllClips() {
  // Static storage keeps the returned span valid after the call ends.
  static constexpr std::array<ClipRecipe, 7> kClips = {{
      {"click.wav", &RenderClick, false},
      {"jump.wav", &RenderJump, false},
      {"break.wav", &RenderBreak, false},
      {"fire_break.wav", &RenderFireBreak, false},
      {"victory.wav", &RenderVictory, false},
      {"death.wav", &RenderDeath, false},
      {"music.ogg", &RenderMusic, true},
  }};
  return kClips;
}

}  // namespace soundgen
