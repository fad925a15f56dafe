#pragma once
// CameraController: the in-game camera. At the start it fits its field of view to the
// screen's shape and remembers how far above the ball it is; then, while the ball is alive,
// it follows the ball's landing height downwards only, critically damped. One per in-game
// scene (a newer camera replaces the registered one).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "game/foundation/tuning.h"

namespace engine {
class Camera;
}

class CameraController : public engine::Behaviour<CameraController>,
                         public engine::Singleton<CameraController> {
 public:
  // ---- authored ----
  // Its default is the tuning registry's (game/foundation/tuning.h).
  float smoothTime = game::kBallTuningDefaults.smoothTime;

  float originalDistance() const { return originalDistance_; }
  const glm::vec3& velocity() const { return velocity_; }
  engine::Camera* camMain() const { return camMain_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void MatchHeight();

  glm::vec3 velocity_{0.0f};
  float originalDistance_ = 0.0f;
  engine::Camera* camMain_ = nullptr;
};
