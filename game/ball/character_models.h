#pragma once
// CharacterModels: the ball's looks, one per character of the shop, generated in code (meshes,
// painted textures, materials) so the repository holds no binary assets. Character 0 is the
// plain ball in the default ball material, which the game recolours from the palette; every
// other character has its own look and materials. Each Build makes new nodes and materials;
// the meshes and the paintings are made once per run and shared, as they never change.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace engine {
class Node;
}

class CharacterModels {
 public:
  static constexpr int kCount = 12;

  // The selected character ("selected_type") when this build has it, else 0. An unusable
  // stored value is warned about once per run, so it neither hides the ball nor floods the log.
  static int Selected();
  static bool Exists(int index) { return index >= 0 && index < kCount; }

  // A short name per character, for node names and logs ("Plain", "Candy", ...).
  static std::string_view Name(int index);
  // The colours the default ball takes.
  static const std::vector<glm::vec4>& Palette();
  // The main colour of each character's look: what its splashes and trail are tinted with.
  static const std::vector<glm::vec4>& SignatureColors();

  // Whether a ball of this colour reads against a ring of that one: enough difference in
  // lightness, or else in colour (a mint ball on pink rings of the same lightness reads; a
  // pink one does not).
  static constexpr float kMinBallLightnessContrast = 1.5f;
  static constexpr float kMinBallColorDistance = 0.45f;
  static bool StandsApart(const glm::vec4& ball, const glm::vec4& ring);
  // `drawn` if it stands apart from every ring colour, else the next palette colour after it
  // that does (the palette wraps); the drawn colour when none does.
  static glm::vec4 ReadableBallColor(const glm::vec4& drawn, const std::vector<glm::vec4>& ringColors);

  // Where the ball is shown: each view shows it at its own largest size on screen, and the
  // round looks are cut just finely enough for that.
  enum class View { Play, Home, Shop };

  // Builds character `index` as an (active) child node of `parent`, sized to a ball of
  // `radius` centred on the parent, for `view`. Character 0 draws with `defaultMaterial`.
  static engine::Node* Build(int index, engine::Node& parent, float radius,
                             const engine::MaterialPtr& defaultMaterial, View view);
};
