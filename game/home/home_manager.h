#pragma once
// HomeManager: the home scene's decoration and its start — the ball in the selected
// character's look bouncing for ever on a slowly turning pillar top behind the home screen.
// When the scene starts it reports the scene ready (SceneStarted) and announces the
// character; the ball hides and holds still while the character shop is open, and changes its
// look when another character is chosen. A simpler relative of the in-game ball: no input, no
// rings, its own constants. One per home scene.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
class Node;
}  // namespace engine

class HomeManager : public engine::Behaviour<HomeManager> {
 public:
  // The home ball reports upward; the screen director subscribes while it is enabled.
  // The home scene has started, with the scene's name: the director shows the home view.
  static inline engine::Delegate<std::string_view> SceneStarted;
  // The ball has taken the selected character's look: the player's colours follow it.
  static inline engine::Delegate<> PlayerColorAsked;

  static constexpr int kTargetFrameRate = 60;
  // Degrees per second about the vertical.
  static constexpr float kPillarTurnSpeed = 30.0f;
  // The ball has landed once its bottom is this close above the pillar top (or below it).
  static constexpr float kLandingTolerance = 0.1f;
  static constexpr int kLandingVibrationMs = 18;

  // ---- authored ----
  // The plain ball's renderer: its world box gives the ball's height (every look has the same).
  engine::MeshRenderer* mainCharacterMeshRender = nullptr;
  // The node that bounces, squashes and is shown or hidden; it carries every look.
  engine::Node* mainCharacterTrans = nullptr;
  // The pillar top the ball lands on; its node's height is the landing height, and it turns.
  engine::Node* bottomPillarTrans = nullptr;
  // One slot per character, null until that look is built; only the selected one is shown.
  // A change of character builds the new look on the ball node, at `lookRadius` in
  // `lookMaterial` (the plain ball's).
  std::vector<engine::Node*> mainCharacters;
  float lookRadius = 0.0f;
  engine::MaterialPtr lookMaterial;

  // ---- fixed tuning ----
  float jumpVelocity = 20.0f;
  // Gravity, and also the lowest velocity the ball may reach.
  float fallingSpeed = -60.0f;
  float minScale = 0.85f;
  float maxScale = 1.25f;
  // Change of the x scale per second.
  float scalingFactor = 2.0f;

  // ---- state ----
  float currentJumpVelocity = 0.0f;
  // The ball is shown and moving.
  bool isCharacterEnable = false;

  // Hub handlers while enabled: the character shop opens and closes, a character is chosen.
  void CharacterDisable();
  void CharacterEnable();
  void ChangeCharacter();

  // Whether the current pointer is over a UI element.
  static bool IsPointerOverUIObject();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Node* Ball() const;
};
