/*
 * Runs the ball that bounces behind the home screen. Start announces the scene and the character
 * and then lets Update work: each frame turns the pillar top, moves the ball under gravity, and
 * narrows it while it falls or widens it while it rises. The event hub drives the rest, through
 * handlers that swap the look or flip isCharacterEnable, the flag that gates Update. OnEnable has
 * to run before Start, or the character announcement made there would not reach ChangeCharacter.
 */
#include "game/home/home_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/event_system.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "platform/vibration.h"

void HomeManager::RemapReferences(const engine::Remap& remap) {
  mainCharacterMeshRender = remap(mainCharacterMeshRender);
  mainCharacterTrans = remap(mainCharacterTrans);
  bottomPillarTrans = remap(bottomPillarTrans);
  for (engine::Node*& look : mainCharacters) look = remap(look);
}

// Falls back to the plain ball's node when no bouncing node is set, and gives null when there is
// neither, which callers test for.
engine::Node* HomeManager::Ball() const {
  if (mainCharacterTrans) return mainCharacterTrans;
  return mainCharacterMeshRender ? mainCharacterMeshRender->node() : nullptr;
}

void HomeManager::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnCharacterShopOpen.Add<&HomeManager::CharacterDisable>(this);
  hub->OnCharacterShopClosed.Add<&HomeManager::CharacterEnable>(this);
  hub->OnChangeCharacter.Add<&HomeManager::ChangeCharacter>(this);
}

void HomeManager::OnDisable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnCharacterShopOpen.Remove<&HomeManager::CharacterDisable>(this);
  hub->OnCharacterShopClosed.Remove<&HomeManager::CharacterEnable>(this);
  hub->OnChangeCharacter.Remove<&HomeManager::ChangeCharacter>(this);
}

void HomeManager::Start() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  if (SceneStarted.empty()) engine::log::Debug("home scene start: nobody to tell that the scene is ready");
  SceneStarted.Raise(world()->activeScene());
  // Every listener hears it, this one included: the ball takes the selected look and colour.
  EventManager::GetInstance()->CallChangeCharacter();
  isCharacterEnable = true;
}

void HomeManager::ChangeCharacter() {
  const int selected = CharacterModels::Selected();
  // A look is built the first time it is selected and kept in its slot, so choosing it again only
  // shows it. An index past the last slot builds nothing, and the loop below then hides every
  // look.
  if (selected < static_cast<int>(mainCharacters.size()) && mainCharacterTrans) {
    engine::Node*& look = mainCharacters[static_cast<std::size_t>(selected)];
    if (!look)
      look = CharacterModels::Build(selected, *mainCharacterTrans, lookRadius, lookMaterial,
                                    CharacterModels::View::Home);
  }
  for (std::size_t i = 0; i < mainCharacters.size(); ++i)
    if (mainCharacters[i]) mainCharacters[i]->SetActive(static_cast<int>(i) == selected);
  PlayerColorAsked.Raise();
}

void HomeManager::CharacterEnable() {
  isCharacterEnable = true;
  if (engine::Node* ball = Ball()) ball->SetActive(true);
}

void HomeManager::CharacterDisable() {
  // This stops the pillar as well as the ball, since Update returns early. The velocity is kept,
  // so the bounce resumes where it stopped.
  isCharacterEnable = false;
  if (engine::Node* ball = Ball()) ball->SetActive(false);
}

bool HomeManager::IsPointerOverUIObject() {
  return engine::EventSystem::IsOverUi(engine::Input::PointerPosition());
}

void HomeManager::Update() {
  if (!isCharacterEnable) return;
  engine::Node* ball = Ball();
  if (!ball || !bottomPillarTrans) return;
  const float dt = engine::Time::deltaTime();

  bottomPillarTrans->SetLocalEulerAngles(bottomPillarTrans->localEulerAngles() +
                                         glm::vec3(0.0f, kPillarTurnSpeed * dt, 0.0f));

  glm::vec3 p = ball->position();
  // The step for constant acceleration, taken before the velocity changes. Leaving at 20 under
  // -60, the ball peaks after 1/3 s, about 3.3 units up.
  p.y += currentJumpVelocity * dt + fallingSpeed * dt * dt * 0.5f;
  ball->SetPosition(p);

  if (currentJumpVelocity < fallingSpeed) {
    currentJumpVelocity = fallingSpeed;
  } else {
    currentJumpVelocity += fallingSpeed * dt;
  }

  glm::vec3 scale = ball->localScale();
  if (currentJumpVelocity < 0.0f) {
    scale.x = scale.x > minScale ? scale.x - scalingFactor * dt : minScale;
    ball->SetLocalScale(scale);
    const float halfHeight =
        mainCharacterMeshRender ? mainCharacterMeshRender->bounds().size().y * 0.5f : 0.0f;
    const float bottom = ball->position().y - halfHeight;
    // Tested only while falling: a ball just sent up is still within the tolerance and would
    // otherwise land again at once.
    if (bottom - bottomPillarTrans->position().y <= kLandingTolerance) {
      currentJumpVelocity = jumpVelocity;
      if (PlayerPrefsController::IsVibrationOn())
        platform::Vibration::Get().Vibrate(kLandingVibrationMs, platform::Vibration::kDefaultAmplitude);
    }
  } else {
    scale.x = scale.x < maxScale ? scale.x + scalingFactor * dt : maxScale;
    ball->SetLocalScale(scale);
  }
}
