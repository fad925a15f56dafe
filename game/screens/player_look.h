#pragma once
// PlayerLook: the colours of the player's ball and trail. It holds the palette and the two
// shared materials every ball draws with — the default ball's (main colour) and the trail's
// ("_EmissionColor") — and recolours them for the selected character; the ball of the next
// level attempt and the home ball read the colour back from the materials. Plain run state
// held by the director and filled by the interface's builder.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"

class PlayerLook {
 public:
  // SetPlayerColor reads up to this palette entry.
  static constexpr std::size_t kMinPaletteSize = 11;

  // Palette of the default ball and of the trails (at least kMinPaletteSize colours).
  std::vector<glm::vec4> playerColor;
  engine::MaterialPtr playerMat;
  engine::MaterialPtr playerTrailMat;

  // Colours the default ball and the trail for the selected character: character 0 draws a
  // new palette colour for both at every call; the others change only the trail.
  void SetPlayerColor();
};
