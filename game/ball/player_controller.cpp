/*
 * Moves the ball by its own velocity and settles what a landing does. Update applies gravity,
 * moves the node and, while the ball falls, calls Land, which caches the platform below and picks
 * a bounce, a smash, a death or the tower's foot. Input is read last, so a press moves the ball
 * from the next frame on. Game state arrives through GameStateChanged and leads to LivingStep or
 * CompletionStep; results leave through the static delegates and IngameManager. These steps share
 * the cached ring and height, the hold flags and the charge, so ForgetPlatform must follow
 * whatever still reads the cache.
 */
#include "game/ball/player_controller.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/ball/character_models.h"
#include "game/effects/effect_manager.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_config.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"

using Kelvaro::IngameState;

namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

// Ignores null, so empty character slots and unset effects can be passed without a check.
void SetActive(engine::Node* node, bool on) {
  if (node) node->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void PlayerController::Awake() { RegisterInstance(this); }

void PlayerController::OnDestroy() { UnregisterInstance(this); }

void PlayerController::OnEnable() {
  IngameManager::GameStateChanged.Add<&PlayerController::OnGameStateChanged>(this);
}

void PlayerController::OnDisable() {
  // The delegate is static and outlives the ball, so the handler added in OnEnable must come off
  // here or a later event would reach a dead object.
  IngameManager::GameStateChanged.Remove<&PlayerController::OnGameStateChanged>(this);
  SetWhiteHot(false);
}

// Scene pointers go through the remap, empty character slots included; the materials are left as
// they are. A new node or component field needs its own line here.
void PlayerController::RemapReferences(const engine::Remap& remap) {
  meshRender = remap(meshRender);
  trailEffect = remap(trailEffect);
  explodeEffect = remap(explodeEffect);
  fireEffect = remap(fireEffect);
  for (engine::Node*& c : characters) c = remap(c);
}

void PlayerController::Start() {
  // Update clamps the speed between fallDownVelocity and its negation, which needs a negative
  // value, and a jump faster than that would be cut to the terminal speed. The error is only
  // logged; the values stay as set.
  if (fallDownVelocity >= 0.0f || -fallDownVelocity < jumpUpVelocity)
    engine::log::Error(
        "ball: fallDownVelocity {} must be negative and at least jumpUpVelocity {} in size; "
        "fix it in the scene's tuning",
        static_cast<double>(fallDownVelocity), static_cast<double>(jumpUpVelocity));
  // A saved character this build does not have shows the default ball rather than none.
  selected_ = CharacterModels::Selected();
  if (selected_ >= static_cast<int>(characters.size())) selected_ = 0;
  if (!characters.empty()) {
    // A reference to the slot, so a look built here is stored in characters and found there by the
    // death, revive and fire code.
    engine::Node*& look = characters[static_cast<std::size_t>(selected_)];
    if (!look)
      look =
          CharacterModels::Build(selected_, *node(), lookRadius, playerMaterial, CharacterModels::View::Play);
  }
  for (std::size_t i = 0; i < characters.size(); ++i)
    SetActive(characters[i], static_cast<int>(i) == selected_);
  // playerState_ is initialised to Prepare, so this raises no event unless the state has already
  // moved on.
  SetPlayerState(Kelvaro::PlayerState::Player_Prepare);
  isImmortal_ = false;
  SetActive(explodeEffect ? explodeEffect->node() : nullptr, false);
  SetActive(fireEffect ? fireEffect->node() : nullptr, false);
  isCanTouchUp_ = false;
  isMouseUp_ = false;
  ApplyTrailColor();
}

// ------------------------------------------------------------------------------ state

void PlayerController::SetPlayerState(Kelvaro::PlayerState state) {
  if (state == playerState_) return;
  // Stored before the event is raised, so a listener that asks PlayerState() already gets the new
  // state.
  playerState_ = state;
  engine::TraceEvent("player").Str("state", Kelvaro::ToString(state));
  PlayerStateChanged.Raise(state);
}

void PlayerController::SetCameraTarget(float target) {
  if (target == cameraTarget_) return;
  cameraTarget_ = target;
  engine::TraceEvent("camera").Num("target", static_cast<double>(target));
}

void PlayerController::OnGameStateChanged(IngameState state) {
  switch (state) {
    case IngameState::Ingame_CompletedLevel: CompletionStep(); break;
    case IngameState::Ingame_Playing: LivingStep(); break;
    case IngameState::Ingame_Revive:
    case IngameState::Ingame_GameOver:
    case IngameState::Ingame_Pause:
    case IngameState::Ingame_CoinShop:
    case IngameState::Ingame_Tutorial: break;
  }
}

void PlayerController::LivingStep() {
  // Tested before the state changes below: the colour is fitted when play first starts, and a ball
  // back from a revive keeps the one it had.
  if (playerState_ == Kelvaro::PlayerState::Player_Prepare) FitColorToBand();
  SetPlayerState(Kelvaro::PlayerState::Player_Living);
  isCanTouchUp_ = false;
  isMouseUp_ = false;
  isTouchingScreen_ = false;
  const IngameManager* manager = IngameManager::Instance();
  if (!manager || !manager->IsRevived()) return;
  // Back from a revive: shown again where it died, still moving as it was at that moment,
  // so the next frame lands it on the same ring as an ordinary bounce.
  SetActive(explodeEffect ? explodeEffect->node() : nullptr, false);
  SetActive(fireEffect ? fireEffect->node() : nullptr, false);
  if (selected_ < static_cast<int>(characters.size()))
    SetActive(characters[static_cast<std::size_t>(selected_)], true);
  ShowTrail(true);
  currentTimeCount_ = 0.0f;
  glm::vec3 p = node()->position();
  // The node's centre goes to the ring's top, so the ball's bottom is below it and within landing
  // range. DeathStep cleared the hold and the velocity is still downward, so the next Update
  // bounces.
  p.y = lastSavedYPos_;
  node()->SetPosition(p);
}

// May run twice for one completion, from LandOnBottom and from the game state event. The second
// call changes nothing: the state is equal and the fire is already out.
void PlayerController::CompletionStep() {
  SetPlayerState(Kelvaro::PlayerState::Player_CompletedLevel);
  if (!isImmortal_) return;
  // A stopped routine never reaches its own ending, so the lines below do that tidying in its
  // place.
  StopRoutine(immortalRoutine_);
  isImmortal_ = false;
  engine::TraceEvent("immortal").Bool("on", false);
  StopFire();
}

void PlayerController::DeathStep() {
  SetPlayerState(Kelvaro::PlayerState::Player_Died);
  Vibrate(kDeathVibration);
  PlaySound(Kelvaro::GameSound::PlayerDied);
  isTouchingScreen_ = false;
  if (selected_ < static_cast<int>(characters.size()))
    SetActive(characters[static_cast<std::size_t>(selected_)], false);
  if (explodeEffect) {
    // The ball bursts into blobs of its own colour.
    const glm::vec4 c = BodyColor();
    explodeEffect->settings.startColorA = c;
    // Blends 35 % of the way to white: a channel of 0.4 becomes 0.4 * 0.65 + 0.35 = 0.61.
    explodeEffect->settings.startColorB = glm::mix(c, glm::vec4(1.0f), kBurstHighlight);
    explodeEffect->node()->SetActive(true);
    explodeEffect->Play();
  }
  ShowTrail(false);
  currentTimeCount_ = 0.0f;
  StartRoutine(CRHandleState_Player_Dead());
}

// The level hears of the death one frame later, so everything the death frame does (the
// splash, the dust, the explosion) is in place before the revive offer or the end.
engine::Routine PlayerController::CRHandleState_Player_Dead() {
  co_await engine::NextFrame{};
  // Fetched after the wait, as the manager may have gone in the meantime.
  IngameManager* manager = IngameManager::Instance();
  if (!manager) co_return;
  // A run that has already been revived ends here; otherwise the revive comes first.
  if (manager->IsRevived()) {
    manager->GameOver();
  } else {
    manager->Revive();
  }
}

// Runs the fire for immortalModeTime seconds of frame time. CompletionStep can stop it midway, so
// whatever is switched on here must also be switched off there.
engine::Routine PlayerController::CRCountingImmortalMode() {
  isImmortal_ = true;
  engine::TraceEvent("immortal").Bool("on", true);
  if (fireEffect) {
    fireEffect->node()->SetActive(true);
    fireEffect->Play();
  }
  SetWhiteHot(true);
  float remaining = immortalModeTime;
  while (remaining > 0.0f) {
    // The wait comes before the charge is cleared, so the full charge lasts long enough for Update
    // to report it in the frame the fire starts.
    co_await engine::NextFrame{};
    remaining -= engine::Time::deltaTime();
    currentTimeCount_ = 0.0f;
  }
  isImmortal_ = false;
  engine::TraceEvent("immortal").Bool("on", false);
  currentTimeCount_ = 0.0f;
  StopFire();
  co_await engine::WaitSeconds{0.0f};
}

// ------------------------------------------------------------------------------ frame

void PlayerController::Update() {
  // Every press and release is traced, whatever the ball makes of it.
  if (engine::Input::PointerDown()) engine::TraceEvent("input").Str("what", "down");
  if (engine::Input::PointerUp()) engine::TraceEvent("input").Str("what", "up");

  // A dead ball freezes where it is, velocity and all, until a revive brings it back.
  if (playerState_ == Kelvaro::PlayerState::Player_Died) return;
  const float dt = engine::Time::deltaTime();

  // Gravity, up to the terminal speed either way.
  if (currentJumpVelocity_ < fallDownVelocity) {
    currentJumpVelocity_ = fallDownVelocity;
  } else {
    // fallDownVelocity is negative, so this pulls downward. With -10 and a 0.02 s frame the
    // velocity changes by -10 * 0.02 * 2.2 = -0.44.
    currentJumpVelocity_ += fallDownVelocity * dt * kGravityFactor;
  }
  // Cuts the overshoot of the step above: -9.8 would become -10.24 and is held at -10.
  currentJumpVelocity_ = std::clamp(currentJumpVelocity_, fallDownVelocity, -fallDownVelocity);

  node()->SetPosition(node()->position() + kWorldUp * (currentJumpVelocity_ * dt));

  glm::vec3 scale = node()->localScale();
  if (currentJumpVelocity_ < 0.0f) {
    // Squash while falling; a step may pass minScale once, the next frame snaps to it.
    scale.x = scale.x > minScale ? scale.x - scalingFactor * dt : minScale;
    node()->SetLocalScale(scale);
    // Tested only while falling. A ball that has just bounced is still within the landing
    // tolerance and would otherwise land again on its way up.
    Land(dt);
  } else {
    scale.x = scale.x < maxScale ? scale.x + scalingFactor * dt : maxScale;
    node()->SetLocalScale(scale);
  }

  // The charge drains while nothing is held and the fire is out.
  if (!isTouchingScreen_ && !isImmortal_)
    currentTimeCount_ =
        std::clamp(currentTimeCount_ - dt / kDrainDivisor, 0.0f, timeCountToEnableImmortalMode);

  // In the frame the fire starts the charge is exactly full, which the HUD takes as the start
  // of its own countdown.
  ChargeChanged.Raise(currentTimeCount_, timeCountToEnableImmortalMode);

  if (playerState_ == Kelvaro::PlayerState::Player_Living) {
    // The release is remembered, as it may come frames before the landing that sets isCanTouchUp_.
    // Land has already run in this Update, so a landing and a release in the same frame end the
    // hold at once.
    if (engine::Input::PointerUp()) isMouseUp_ = true;
    // A hold lasts at least until the first landing after the press: a tap always smashes.
    if (isCanTouchUp_ && isMouseUp_) isTouchingScreen_ = false;
  }

  // Guards new presses only. Releases are handled above, so one still counts when no touch is left
  // or the pointer is over the UI.
  if (engine::Input::touchCount() < 1 || engine::Input::IsPointerOverUI()) return;
  if (playerState_ == Kelvaro::PlayerState::Player_Living && engine::Input::PointerDown()) {
    // Both flags are cleared so that a release or landing from an earlier press cannot end this
    // new hold.
    isCanTouchUp_ = false;
    isMouseUp_ = false;
    isTouchingScreen_ = true;
    // Replaces the velocity outright, so a rising ball turns down too. With a terminal speed of
    // -37 the press gives -20.
    currentJumpVelocity_ = fallDownVelocity / kPressSpeedDivisor;
  }
}

float PlayerController::HalfHeight() const {
  // Without a mesh the half height is 0, and the node's centre then counts as the ball's bottom.
  return meshRender ? meshRender->bounds().size().y * 0.5f : 0.0f;
}

void PlayerController::Land(float dt) {
  IngameManager* manager = IngameManager::Instance();
  if (!manager) return;
  // Asks the manager only when nothing is cached. The same call supplies closestStackControl_,
  // which stays null when the platform is the tower's foot.
  if (closestYAxis_ == kNoPlatform)
    closestYAxis_ = manager->GetTopYAxisOfClosestPlatform(closestStackControl_);
  const float bottom = node()->position().y - HalfHeight();
  // One-sided on purpose: a ball already below the top still lands. At 20 units per second a 1/60
  // s step covers 0.33, so it can go from 0.2 above to 0.13 below without ever being inside the
  // 0.1.
  if (bottom - closestYAxis_ > kLandingTolerance) return;

  if (!closestStackControl_) {
    LandOnBottom();
    return;
  }

  SetCameraTarget(static_cast<int>(manager->stacks.size()) > kFewRingsLeft
                      ? closestYAxis_
                      : closestYAxis_ + kFewRingsCameraLift);
  if (!isTouchingScreen_) {
    // Not holding: a bounce, whatever the segment below (a deadly one does no harm).
    Bounce();
    return;
  }

  // The hold has now had its landing, so a release, earlier or later, may end it.
  isCanTouchUp_ = true;
  StackController* ring = closestStackControl_;
  StackPartController* part = ring->GetClosestStackPartController(node()->position());
  // Comes before the deadly test, so on fire every segment breaks. It also returns before the
  // charge is added.
  if (isImmortal_ || isTestImmortal) {
    PlaySound(Kelvaro::GameSound::ImmortalBreakStack);
    AnnounceLanding(Landing::Smash);
    ring->ShatterAllParts();
    if (EffectManager* effects = EffectManager::Instance())
      effects->CreateFadingStackEffect(part ? part->node()->position() : ring->node()->position());
    // The velocity is untouched, so the ball falls on through the gap; clearing the cache makes
    // the next fall ask for the next ring.
    ForgetPlatform();
    Vibrate(kBreakVibration);
    return;
  }

  // A ring without a segment near the ball cannot hurt it: it smashes like a safe one.
  if (part && part->IsDeadlyPart()) {
    // Kept for LivingStep, which puts a revived ball back at this height after ForgetPlatform has
    // reset the cache.
    lastSavedYPos_ = closestYAxis_;
    AnnounceLanding(Landing::Death);
    DeathStep();
    LeaveSplash();
    ForgetPlatform();
    return;
  }

  // In 1/60 s frames a smash adds about 0.0133 and an idle frame drains about 0.0024, so one
  // smash's charge is gone after 5.6 idle frames.
  currentTimeCount_ += dt / kChargeDivisor;
  if (currentTimeCount_ >= timeCountToEnableImmortalMode) {
    // Set to the exact limit so that the two values ChargeChanged reports are equal. The drain is
    // skipped this frame, since the ball is held.
    currentTimeCount_ = timeCountToEnableImmortalMode;
    immortalRoutine_ = StartRoutine(CRCountingImmortalMode());
  }
  PlaySound(Kelvaro::GameSound::NormalBreakStack);
  AnnounceLanding(Landing::Smash);
  ring->ShatterAllParts();
  Vibrate(kBreakVibration);
  ForgetPlatform();
}

void PlayerController::LandOnBottom() {
  currentJumpVelocity_ = jumpUpVelocity;
  Vibrate(kJumpVibration);
  AnnounceLanding(Landing::Bottom);
  // The ball keeps bouncing at the foot, as the cache is not cleared. CompletionStep moves the
  // state on from Living, so later landings stop here and the level is completed once.
  if (playerState_ != Kelvaro::PlayerState::Player_Living) return;
  CompletionStep();
  if (IngameManager* manager = IngameManager::Instance()) manager->CompletedLevel();
}

void PlayerController::Bounce() {
  PlaySound(Kelvaro::GameSound::Jump);
  AnnounceLanding(Landing::Bounce);
  currentJumpVelocity_ = jumpUpVelocity;
  LeaveSplash();
  Vibrate(kJumpVibration);
  // The cache stays: the next fall lands on the same ring without asking again.
}

void PlayerController::LeaveSplash() {
  EffectManager* effects = EffectManager::Instance();
  // The decal is attached to the ring's node, so this has to run before ForgetPlatform clears the
  // ring.
  if (!effects || !closestStackControl_) return;
  const glm::vec3 ball = node()->position();
  const glm::vec3 at{ball.x, closestYAxis_ + kDecalLift, ball.z};
  const glm::vec4 tint = playerMaterial ? playerMaterial->color() : glm::vec4(1.0f);
  effects->CreateSplashesTextureEffect(at, tint, closestStackControl_->node());
  effects->CreateSplashesDustEffect(at);
}

void PlayerController::ForgetPlatform() {
  closestStackControl_ = nullptr;
  closestYAxis_ = kNoPlatform;
}

// Must be called before ForgetPlatform, or the traced height would be the sentinel -1.
void PlayerController::AnnounceLanding(Landing landing) const {
  const char* kind = "smash";
  switch (landing) {
    case Landing::Smash: kind = "smash"; break;
    case Landing::Death: kind = "death"; break;
    case Landing::Bounce: kind = "bounce"; break;
    case Landing::Bottom: kind = "bottom"; break;
  }
  engine::TraceEvent("land").Str("kind", kind).Num("y", static_cast<double>(closestYAxis_));
  Landed.Raise(landing);
}

// ------------------------------------------------------------------------------ looks

void PlayerController::SetPlayerColor(const glm::vec4& color) {
  if (!playerMaterial) return;
  // The default ball takes the given colour; any other look ignores it for its own entry.
  // playerMaterial is coloured in both cases, because LeaveSplash tints the decals from it.
  if (selected_ == 0) {
    playerMaterial->SetColor(color);
  } else if (selected_ < static_cast<int>(playerColors.size())) {
    playerMaterial->SetColor(playerColors[static_cast<std::size_t>(selected_)]);
  }
  ApplyTrailColor();
}

glm::vec4 PlayerController::BodyColor() const {
  if (selected_ != 0 && selected_ < static_cast<int>(playerColors.size()))
    return playerColors[static_cast<std::size_t>(selected_)];
  return playerMaterial ? playerMaterial->color() : glm::vec4(1.0f);
}

void PlayerController::FitColorToBand() {
  // Only the default ball takes palette colours; the other looks have their own paint.
  if (selected_ != 0 || !playerMaterial) return;
  const IngameManager* manager = IngameManager::Instance();
  const Kelvaro::LevelConfig* band = manager ? manager->currentLevelConfig() : nullptr;
  if (!band) return;
  std::vector<glm::vec4> rings;
  for (const auto& recipe : band->Recipes())
    for (const Kelvaro::StackConfig& group : recipe.listStackConfig) rings.push_back(group.StackColor());
  const glm::vec4 drawn = playerMaterial->color();
  const glm::vec4 readable = CharacterModels::ReadableBallColor(drawn, rings);
  // Equal when the drawn colour already reads well, and also when no palette colour does; either
  // way nothing needs changing.
  if (readable == drawn) return;
  playerMaterial->SetColor(readable);
  // ApplyTrailColor reads the trail's colour from this property, so it has to be set before that
  // call.
  if (trailMaterial) trailMaterial->SetColor(kEmissionProperty, readable);
  ApplyTrailColor();
}

void PlayerController::StopFire() {
  // Comes before the null check, so the glow and the trail are put back even when no fire effect
  // is set.
  SetWhiteHot(false);
  if (!fireEffect) return;
  fireEffect->Stop(true);
  fireEffect->node()->SetActive(false);
}

void PlayerController::SetWhiteHot(bool on) {
  // whiteHotMaterial_ doubles as the record that a glow is on. Switching off without one just
  // reapplies the trail colour, so callers need not check first.
  if (!on) {
    if (whiteHotMaterial_) whiteHotMaterial_->SetColor(kEmissionProperty, coolEmission_);
    whiteHotMaterial_ = nullptr;
    ApplyTrailColor();
    return;
  }
  // A second switch-on would save the glow itself as coolEmission_, and the look would then stay
  // white-hot for good.
  if (whiteHotMaterial_) return;
  engine::Node* look = selected_ >= 0 && selected_ < static_cast<int>(characters.size())
                           ? characters[static_cast<std::size_t>(selected_)]
                           : nullptr;
  auto* renderer = look ? look->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
  if (renderer && renderer->material()) {
    whiteHotMaterial_ = renderer->material();
    coolEmission_ = whiteHotMaterial_->GetColor(kEmissionProperty);
    whiteHotMaterial_->SetColor(kEmissionProperty, kWhiteHotEmission);
  }
  if (trailEffect)
    if (auto* trail = trailEffect->GetComponent<engine::TrailRenderer>()) {
      trail->startColor = kFireTrailStart;
      trail->endColor = kFireTrailEnd;
    }
}

void PlayerController::ShowTrail(bool on) {
  if (!trailEffect) return;
  // A trail shown again must not streak from where the ball was before.
  if (on)
    if (auto* trail = trailEffect->GetComponent<engine::TrailRenderer>()) trail->Clear();
  trailEffect->SetActive(on);
}

void PlayerController::ApplyTrailColor() {
  if (!trailEffect || !trailMaterial) return;
  auto* trail = trailEffect->GetComponent<engine::TrailRenderer>();
  if (!trail) return;
  // The material's emission is the lasting record of the trail colour, which is how the trail gets
  // it back after SetWhiteHot has painted flames over it.
  const glm::vec4 c = trailMaterial->GetColor("_EmissionColor");
  trail->startColor = glm::vec4(glm::vec3(c), trail->startColor.a);
  // Alpha 0 at the tail makes the trail fade out along its length.
  trail->endColor = glm::vec4(glm::vec3(c), 0.0f);
}

// ------------------------------------------------------------------------------ reports

void PlayerController::PlaySound(Kelvaro::GameSound sound) const { SoundAsked.Raise(sound); }

void PlayerController::Vibrate(int milliseconds) const { VibrationAsked.Raise(milliseconds); }
