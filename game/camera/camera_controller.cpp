#include "game/camera/camera_controller.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/ball/player_controller.h"
#include "game/camera/field_of_view_table.h"
#include "game/camera/smooth_damp.h"

void CameraController::Awake() { RegisterInstance(this); }

// Cleared on the way out so the next scene's camera never meets a dangling registration.
void CameraController::OnDestroy() { UnregisterInstance(this); }

void CameraController::Start() {
  MatchHeight();
  if (const PlayerController* ball = PlayerController::Instance())
    originalDistance_ = node()->position().y - ball->node()->position().y;
}

void CameraController::MatchHeight() {
  camMain_ = engine::Camera::main();
  if (!camMain_) return;
  const float aspect = game::FieldOfViewTable::RoundedAspect(engine::Input::screenSize());
  if (auto fov = game::FieldOfViewTable::FieldOfViewFor(aspect, game::FieldOfViewTable::Camera::Following))
    camMain_->fieldOfView = *fov;
}

void CameraController::Update() {
  const PlayerController* ball = PlayerController::Instance();
  // Still before the start, after a death and after the finish.
  if (!ball || ball->PlayerState() != Kelvaro::PlayerState::Player_Living) return;
  const glm::vec3 position = node()->position();
  const float gap = position.y - ball->cameraTarget();
  // Only ever down: a target above the camera's follow height waits until the ball has
  // dropped below it again.
  if (gap <= originalDistance_) return;
  const glm::vec3 goal = position - glm::vec3(0.0f, gap - originalDistance_, 0.0f);
  node()->SetPosition(game::SmoothDamp(position, goal, velocity_, smoothTime, engine::Time::deltaTime()));
}
