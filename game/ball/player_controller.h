#pragma once
// PlayerController: the player's ball in the in-game scene. It moves by its own velocity and
// gravity (no physics body), squashes and stretches, takes the one-finger input, tests each
// landing against the ring below and decides what happens there (bounce, smash, death, the
// end of the tower), runs the immortal (fire) mode with its charge, and puts itself back after
// a revive. The tower and the level's state live in IngameManager: the ball asks it for the
// ring below, asks that ring for its segment nearest to the ball, smashes rings and hands
// deaths and completion over. One per in-game scene (a newer ball replaces the registered one).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/render/material.h"
#include "game/foundation/game_sound.h"
#include "game/foundation/tuning.h"
#include "game/level/level_enums.h"

namespace engine {
class MeshRenderer;
class Node;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine
class StackController;

// Its tuning fields (jumpUpVelocity, fallDownVelocity, ...) and their defaults come from the
// tuning registry (game/foundation/tuning.h); the scene overrides them from data/tuning.json.
class PlayerController : public engine::Behaviour<PlayerController>,
                         public engine::Singleton<PlayerController>,
                         public game::PlayerTuning {
 public:
  // Vibration lengths in milliseconds.
  static constexpr int kBreakVibration = 14;
  static constexpr int kJumpVibration = 18;
  static constexpr int kDeathVibration = 40;
  // The cache sentinel: no platform is cached while closestYAxis holds exactly this.
  static constexpr float kNoPlatform = -1.0f;
  // The ball has landed once its bottom is this close above the platform's top (or below it).
  static constexpr float kLandingTolerance = 0.1f;
  // Splash decals and dust lie this far above the ring's top face.
  static constexpr float kDecalLift = 0.05f;
  // Gravity is the terminal speed times this, per second.
  static constexpr float kGravityFactor = 2.2f;
  // A press drives the ball down at once at the terminal speed divided by this (about 54 %).
  static constexpr float kPressSpeedDivisor = 1.85f;
  // Each held smash adds one frame's time divided by this to the immortal charge...
  static constexpr float kChargeDivisor = 1.25f;
  // ...and while nothing is held the charge drains at frame time divided by this.
  static constexpr float kDrainDivisor = 7.0f;
  // With this many rings standing or fewer the camera aims above the ring landed on, so the
  // tower's foot comes into view gently.
  static constexpr int kFewRingsLeft = 4;
  static constexpr float kFewRingsCameraLift = 3.0f;
  // Half the burst's blobs are this much lighter than the ball, so the burst has depth.
  static constexpr float kBurstHighlight = 0.35f;
  // On fire: the glow added to the look (it reads white-hot over any colour) and the trail's
  // flame colours, from the hot head to the cooling tail.
  static constexpr const char* kEmissionProperty = "_EmissionColor";
  static constexpr glm::vec4 kWhiteHotEmission{1.0f, 0.86f, 0.62f, 1.0f};
  static constexpr glm::vec4 kFireTrailStart{1.0f, 0.80f, 0.25f, 0.95f};
  static constexpr glm::vec4 kFireTrailEnd{1.0f, 0.20f, 0.05f, 0.0f};

  // Every change of the ball's state, with the new state.
  static inline engine::Delegate<Kelvaro::PlayerState> PlayerStateChanged;
  // The ball reports upward and never reaches the screens or the services: these are raised
  // at the moment the thing happens, and the HUD, the audio service and the vibration
  // component subscribe while they are enabled.
  // Every frame the ball is not dead: its immortal charge and the charge at which the fire
  // starts. In the frame the fire starts the two are equal.
  static inline engine::Delegate<float, float> ChargeChanged;
  static inline engine::Delegate<Kelvaro::GameSound> SoundAsked;
  // A pulse of this many milliseconds; the vibration setting is the listener's to honour.
  static inline engine::Delegate<int> VibrationAsked;
  // How a landing ended: a ring smashed, a death on a deadly segment, a bounce (not held) or
  // the tower's foot. The end screen counts streaks of smashes from it.
  enum class Landing { Smash, Death, Bounce, Bottom };
  static inline engine::Delegate<Landing> Landed;

  // ---- authored scene references ----
  // The visible mesh whose world box gives the ball's height.
  engine::MeshRenderer* meshRender = nullptr;
  // The default ball's material; its colour tints the splash decals.
  engine::MaterialPtr playerMaterial;
  // The trail's material: its "_EmissionColor" is the trail's colour.
  engine::MaterialPtr trailMaterial;
  engine::Node* trailEffect = nullptr;
  engine::ParticleSystem* explodeEffect = nullptr;
  engine::ParticleSystem* fireEffect = nullptr;
  // One slot per character, null until that look is built; only the selected one is shown.
  // The ball builds the selected look at its start if it is missing, at `lookRadius` in
  // `playerMaterial`.
  std::vector<engine::Node*> characters;
  float lookRadius = 0.0f;
  // Colour per character, for SetPlayerColor.
  std::vector<glm::vec4> playerColors;

  // ---- read by the camera, the HUD and the bot ----
  Kelvaro::PlayerState PlayerState() const { return playerState_; }
  float ImmortalModeTime() const { return immortalModeTime; }
  // The height the camera follows.
  float cameraTarget() const { return cameraTarget_; }
  float currentJumpVelocity() const { return currentJumpVelocity_; }
  float currentTimeCount() const { return currentTimeCount_; }
  float closestYAxis() const { return closestYAxis_; }
  StackController* closestStackControl() const { return closestStackControl_; }
  float lastSavedYPos() const { return lastSavedYPos_; }
  bool isTouchingScreen() const { return isTouchingScreen_; }
  bool isImmortal() const { return isImmortal_; }
  int selected() const { return selected_; }
  // Half the ball's height, from meshRender's world box.
  float HalfHeight() const;

  // Recolours the default ball with `color`, or any other character with its own colour.
  void SetPlayerColor(const glm::vec4& color);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void SetPlayerState(Kelvaro::PlayerState state);
  void SetCameraTarget(float target);
  void OnGameStateChanged(Kelvaro::IngameState state);
  void LivingStep();
  void CompletionStep();
  void DeathStep();
  void Land(float dt);
  void LandOnBottom();
  void Bounce();
  void LeaveSplash();
  void ForgetPlatform();
  void StopFire();
  // On fire the visible look glows white-hot and the trail burns: both are put back when the
  // fire ends, and when the ball leaves the scene mid-fire (the default look's material is
  // the director's and outlives the level).
  void SetWhiteHot(bool on);
  // A drawn ball colour that would vanish into this band's rings gives way to the next one
  // of the palette that stands apart from all of them.
  void FitColorToBand();
  void ShowTrail(bool on);
  void ApplyTrailColor();

  engine::Material* whiteHotMaterial_ = nullptr;
  glm::vec4 coolEmission_{0.0f};
  // The colour the ball looks: the default ball's material or the character's own colour.
  glm::vec4 BodyColor() const;
  void PlaySound(Kelvaro::GameSound sound) const;
  void Vibrate(int milliseconds) const;
  void AnnounceLanding(Landing landing) const;
  engine::Routine CRCountingImmortalMode();
  engine::Routine CRHandleState_Player_Dead();

  Kelvaro::PlayerState playerState_ = Kelvaro::PlayerState::Player_Prepare;
  float cameraTarget_ = 0.0f;
  StackController* closestStackControl_ = nullptr;
  float lastSavedYPos_ = 0.0f;
  float currentJumpVelocity_ = 0.0f;
  float closestYAxis_ = kNoPlatform;
  float currentTimeCount_ = 0.0f;
  bool isTouchingScreen_ = false;
  bool isImmortal_ = false;
  int selected_ = 0;
  bool isCanTouchUp_ = false;
  bool isMouseUp_ = false;
  engine::RoutineHandle immortalRoutine_;
};
