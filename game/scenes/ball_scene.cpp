#include "game/scenes/ball_scene.h"

#include <cmath>
#include <string>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/ball/character_models.h"
#include "game/ball/player_controller.h"
#include "game/camera/camera_controller.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effect_templates.h"
#include "game/level/ring_geometry.h"
#include "game/screens/view_manager.h"

namespace game {
namespace {

constexpr const char* kBallShader = "Custom/self-illumni-spec";
constexpr const char* kTrailShader = "Particles/Alpha";
// The default ball is a glossy plastic.
constexpr float kBallShininess = 0.65f;
constexpr glm::vec4 kBallSpecular{0.85f, 0.85f, 0.85f, 1.0f};
// Without the screen director's colours the default ball takes this entry: a blue that
// stands out on the warm and the green bands alike.
constexpr std::size_t kDefaultPaletteEntry = 6;

glm::vec3 LookEuler(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = glm::normalize(to - from);
  const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  return {pitch, yaw, 0.0f};
}

}  // namespace

EffectTemplates::Sizes EffectSizes(const BallTuning& tuning) {
  return {tuning.radius, tuning.splashSize, tuning.dustLifetime, tuning.trailTime};
}

BallSceneParts BuildBallScene(engine::World& world, const BallTuning& tuning, engine::Node& cameraNode,
                              EffectManager& effects, const glm::vec3& topRing) {
  const EffectTemplates::Sprites sprites = EffectTemplates::MakeSprites();
  const EffectTemplates::Sizes sizes = EffectSizes(tuning);

  // ---- effects pools ----
  effects.fadingStackTemplate = EffectTemplates::FadingRing(
      {Kelvaro::kRingInnerRadius, Kelvaro::kRingOuterRadius, Kelvaro::kRingHeight});
  effects.splashesTextureTemplate = EffectTemplates::SplashDecal(sizes, sprites);
  effects.splashesDustTemplate = EffectTemplates::DustBurst(sizes, sprites);

  // ---- the ball ----
  // The default ball and its trail draw with the director's materials, which it recolours
  // for the selected character; without a director (tests of the scene alone) the scene
  // makes its own.
  const ViewManager* director = ViewManager::Instance();
  engine::MaterialPtr ballMaterial = director ? director->look.playerMat : nullptr;
  engine::MaterialPtr trailMaterial = director ? director->look.playerTrailMat : nullptr;
  const glm::vec4 defaultColor = CharacterModels::Palette()[kDefaultPaletteEntry];
  if (!ballMaterial) {
    ballMaterial = engine::Material::Create(kBallShader);
    ballMaterial->SetName("PlayerMaterial");
    ballMaterial->SetColor(defaultColor);
  }
  if (!trailMaterial) {
    trailMaterial = engine::Material::Create(kTrailShader);
    trailMaterial->SetName("PlayerTrailMaterial");
    trailMaterial->SetColor("_EmissionColor", defaultColor);
  }
  // A glossy plastic, whatever colour it is given.
  ballMaterial->SetColor("_SpecColor", kBallSpecular);
  ballMaterial->SetFloat("_Shininess", kBallShininess);

  engine::Node* ballNode = world.CreateNode("Player");
  const glm::vec3 start = topRing + tuning.startOffset;
  ballNode->SetPosition(start);
  auto* ball = ballNode->AddComponent<PlayerController>();
  static_cast<PlayerTuning&>(*ball) = tuning;
  ball->playerMaterial = ballMaterial;
  ball->trailMaterial = trailMaterial;
  // Only the look on show is built; the ball builds another if the choice changes before its
  // start. The plain ball is always there, hidden under any other look: every look has its
  // height, and its box, which never turns, is the one measured.
  ball->lookRadius = tuning.radius;
  ball->characters.assign(CharacterModels::kCount, nullptr);
  ball->playerColors = CharacterModels::SignatureColors();
  ball->characters.front() =
      CharacterModels::Build(0, *ballNode, tuning.radius, ballMaterial, CharacterModels::View::Play);
  if (const int selected = CharacterModels::Selected(); selected != 0)
    ball->characters[static_cast<std::size_t>(selected)] =
        CharacterModels::Build(selected, *ballNode, tuning.radius, ballMaterial, CharacterModels::View::Play);
  ball->meshRender = ball->characters.front()->GetComponent<engine::MeshRenderer>();
  ball->trailEffect = EffectTemplates::AddTrail(*ballNode, sizes, trailMaterial)->node();
  ball->fireEffect = EffectTemplates::AddFire(*ballNode, sizes, sprites);
  ball->explodeEffect = EffectTemplates::AddExplosion(*ballNode, sizes, sprites);

  // ---- the camera, framed on the ball's start ----
  const glm::vec3 eye = start + tuning.cameraOffset;
  cameraNode.SetPosition(eye);
  cameraNode.SetEulerAngles(LookEuler(eye, start + tuning.cameraLookOffset));
  // The scene's own view, kept on screens the aspect table does not list.
  if (auto* camera = cameraNode.GetComponent<engine::Camera>()) camera->fieldOfView = tuning.fieldOfView;
  auto* follow = cameraNode.AddComponent<CameraController>();
  follow->smoothTime = tuning.smoothTime;

  return {ball, follow};
}

}  // namespace game
