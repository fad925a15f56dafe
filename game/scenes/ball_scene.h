#pragma once
// BallScene: adds the player's part of the in-game scene — the ball with every character
// look and the effects it carries, the camera's follow on the scene's camera, and the pooled
// effect templates of the effects manager. Called by the in-game scene's builder, once per
// level attempt, before the level manager is created.
#include <glm/glm.hpp>

#include "game/effects/effect_templates.h"
#include "game/foundation/tuning.h"

namespace engine {
class Node;
class World;
}  // namespace engine
class CameraController;
class EffectManager;
class PlayerController;

namespace game {

struct BallSceneParts {
  PlayerController* ball = nullptr;
  CameraController* camera = nullptr;
};

// `cameraNode` carries the scene's camera; `effects` is the scene's effects manager; `topRing`
// is the world centre of the tower's top ring, which the ball starts above.
// What the ball's effects are sized by, from the ball's part of the tuning.
EffectTemplates::Sizes EffectSizes(const BallTuning& tuning);

BallSceneParts BuildBallScene(engine::World& world, const BallTuning& tuning, engine::Node& cameraNode,
                              EffectManager& effects, const glm::vec3& topRing);

}  // namespace game
