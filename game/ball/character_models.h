#pragma once
// CharacterModels: the ball's looks, one per character of the shop, generated in code (meshes,
// painted textures, materials) so the repository holds no binary assets. Character 0 is the
// plain ball in the default ball material, which the game recolours from the palette; every
// other character has its own look and materials. Each Build makes new meshes and materials;
// the paintings are made once per run and shared, as they never change.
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

  // Builds character `index` as an (active) child node of `parent`, sized to a ball of
  // `radius` centred on the parent. Character 0 draws with `defaultMaterial`.
  static engine::Node* Build(int index, engine::Node& parent, float radius,
                             const engine::MaterialPtr& defaultMaterial);
};
