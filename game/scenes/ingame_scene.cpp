#include "game/scenes/ingame_scene.h"

#include <cmath>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_column.h"
#include "game/effects/effect_manager.h"
#include "game/foundation/mesh_detail.h"
#include "game/level/center_pillar_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/pool_manager.h"
#include "game/level/ring_geometry.h"
#include "game/level/ring_template_library.h"
#include "game/scenes/ball_scene.h"
#include "game/sky/sky_clouds.h"

namespace game {
namespace {

constexpr std::string_view kGradientShader = "Skybox/Gradient";
constexpr std::string_view kUnlitShader = "Unlit/Color";

// A fixed view of the tower's top from the front and a little above, until the camera that
// follows the ball takes over. Relative to the top ring's centre.
constexpr glm::vec3 kCameraOffset{0.0f, 5.5f, -10.5f};
constexpr glm::vec3 kCameraLookOffset{0.0f, -3.0f, 0.0f};

// The sun light comes from above, behind the camera's left shoulder.
constexpr glm::vec3 kSunLightEuler{52.0f, 28.0f, 0.0f};
constexpr glm::vec3 kSunLightColor{1.0f, 0.96f, 0.88f};
constexpr float kSunLightIntensity = 1.0f;

// The sun decoration: a soft disc far behind the tower, high on one side of the view (the
// builder may mirror it to the other side). It rides with the camera, so it stays in the sky
// however far down the tower the view goes.
constexpr glm::vec3 kSunDiscPosition{-12.0f, 15.0f, 60.0f};
constexpr float kSunDiscSize = 4.5f;
constexpr glm::vec4 kSunDiscColor{1.0f, 0.97f, 0.86f, 1.0f};
// Unlit, so only its outline shows: 32 px in radius on the 540-wide window (at the narrowest
// field of view), 64 px on the phone screen (see MeshDetail).
constexpr float kSunDiscPixels = 64.0f;

// The pillar, platform and stand stay neutral, so every band's ring colours sit on them.
constexpr glm::vec4 kPillarColor{0.98f, 0.96f, 0.93f, 1.0f};
constexpr glm::vec4 kPlatformColor{0.94f, 0.91f, 0.86f, 1.0f};
constexpr glm::vec4 kStandColor{0.80f, 0.76f, 0.71f, 1.0f};

// How far the stand reaches below the pillar's end.
constexpr float kStandBelowPillar = 0.2f;

// Confetti for a completed level, in front of the camera on both sides.
constexpr glm::vec3 kConfettiOffset{3.2f, -2.5f, 7.0f};
constexpr int kConfettiCount = 90;
constexpr glm::vec4 kConfettiColorA{1.0f, 0.82f, 0.40f, 1.0f};
constexpr glm::vec4 kConfettiColorB{0.94f, 0.28f, 0.44f, 1.0f};

glm::vec3 LookEuler(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = glm::normalize(to - from);
  const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  return {pitch, yaw, 0.0f};
}

engine::MaterialPtr Surface(const glm::vec4& color) {
  engine::MaterialPtr m = engine::Material::Create(IngameManager::kRingShader);
  m->SetColor(color);
  return m;
}

engine::ParticleSystem* AddConfetti(engine::Node* parent, const char* name, const glm::vec3& at) {
  engine::Node* n = parent->AddChild(name);
  n->SetLocalPosition(at);
  auto* ps = n->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings;
  s.playOnAwake = false;
  s.duration = 2.0f;
  s.startLifetime = {1.6f, 2.6f};
  s.startSpeed = {6.0f, 10.0f};
  s.startSize = {0.10f, 0.20f};
  s.startColorA = kConfettiColorA;
  s.startColorB = kConfettiColorB;
  s.gravityModifier = 1.0f;
  s.maxParticles = kConfettiCount;
  s.bursts = {{0.0f, kConfettiCount}};
  s.shape = engine::ParticleShape::Cone;
  s.angle = 30.0f;
  s.radius = 0.3f;
  s.endSizeMultiplier = 0.6f;
  return ps;
}

}  // namespace

void BuildIngameScene(engine::World& world, const GameData& data) {
  const IngameTuning& t = data.ingame;
  const glm::vec3 top{t.stackXPosition, t.firstStackYPosition, t.stackZPosition};

  // ---- camera, background, light, sun ----
  engine::MaterialPtr background = engine::Material::Create(kGradientShader);
  engine::Node* cameraNode = world.CreateNode("Main Camera");
  const glm::vec3 eye = top + kCameraOffset;
  cameraNode->SetPosition(eye);
  cameraNode->SetEulerAngles(LookEuler(eye, top + kCameraLookOffset));
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->fieldOfView = data.ball.fieldOfView;
  camera->clearFlags = engine::CameraClear::Background;
  camera->backgroundMaterial = background;
  engine::ParticleSystem* confettiLeft =
      AddConfetti(cameraNode, "Confetti Left", {-kConfettiOffset.x, kConfettiOffset.y, kConfettiOffset.z});
  engine::ParticleSystem* confettiRight = AddConfetti(cameraNode, "Confetti Right", kConfettiOffset);
  // The sky hangs from the camera, so its clouds stay behind the tower all the way down.
  BuildSkyClouds(*cameraNode);

  engine::Node* lightNode = world.CreateNode("Directional Light");
  lightNode->SetEulerAngles(kSunLightEuler);
  auto* light = lightNode->AddComponent<engine::Light>();
  light->color = kSunLightColor;
  light->intensity = kSunLightIntensity;

  engine::Node* sun = cameraNode->AddChild("Sun");
  sun->SetLocalPosition(kSunDiscPosition);
  {
    engine::MaterialPtr glow = engine::Material::Create(kUnlitShader);
    glow->SetColor(kSunDiscColor);
    constexpr float kSunRadius = kSunDiscSize * 0.5f;
    const Kelvaro::MeshDetail::SphereDetail d =
        Kelvaro::MeshDetail::SphereFor(Kelvaro::MeshDetail::OnScreen(kSunDiscPixels));
    const engine::MeshKey key{"Sphere",
                              {kSunRadius, static_cast<float>(d.segments), static_cast<float>(d.rings)}};
    sun->AddComponent<engine::MeshRenderer>(
        engine::MeshCache::Get(key,
                               [&] { return engine::primitives::Sphere(kSunRadius, d.segments, d.rings); }),
        glow);
  }

  // ---- pillar, platform, stand ----
  const Kelvaro::RingDimensions dims = Kelvaro::DefaultRingDimensions();
  const float pillarRadius = Kelvaro::PillarRadiusFor(dims);
  const glm::vec3 pillarTop{t.stackXPosition, t.pillarYPosition, t.stackZPosition};

  engine::Node* pillar = world.CreateNode("CenterPillar");
  pillar->SetPosition(pillarTop);
  pillar->AddComponent<engine::MeshRenderer>(Kelvaro::SharedPillarMesh(pillarRadius), Surface(kPillarColor));
  auto* pillarControl = pillar->AddComponent<CenterPillarController>();
  // The level lists the standing rings here by height, so a frame draws and transforms only
  // the few in view, however tall the tower.
  pillar->AddComponent<engine::RenderColumn>();

  // The cap is not a child of the pillar: the pillar's node is stretched to the tower's height.
  engine::Node* cap = world.CreateNode("PillarCap");
  cap->SetPosition(pillarTop);
  cap->AddComponent<engine::MeshRenderer>(Kelvaro::SharedPillarCapMesh(pillarRadius), Surface(kPillarColor));

  const Kelvaro::PlatformDimensions platformDims = Kelvaro::DefaultPlatformDimensions();
  engine::Node* platform = world.CreateNode("BottomPlatform");
  platform->SetPosition(glm::vec3(t.stackXPosition, 0.0f, t.stackZPosition));
  platform->AddComponent<engine::MeshRenderer>(Kelvaro::SharedBottomPlatformMesh(platformDims),
                                               Surface(kPlatformColor));
  engine::Node* stand = platform->AddChild("Stand");
  stand->SetLocalPosition(glm::vec3(0.0f, -platformDims.thickness, 0.0f));
  // The pillar hangs kPillarBelowPlatform below the platform's top: the stand reaches past its
  // end, so the pillar never pokes out underneath.
  Kelvaro::StandDimensions standDims = Kelvaro::DefaultStandDimensions();
  standDims.height = IngameManager::kPillarBelowPlatform - platformDims.thickness + kStandBelowPillar;
  stand->AddComponent<engine::MeshRenderer>(Kelvaro::SharedStandMesh(standDims), Surface(kStandColor));
  pillarControl->bottomStand = stand;

  // ---- ring pool, effects ----
  auto* pool = world.CreateNode("PoolManager")->AddComponent<PoolManager>();
  Kelvaro::RingTemplateLibrary::Shared()->InstallInto(*pool);
  auto* effects = world.CreateNode("EffectManager")->AddComponent<EffectManager>();

  // ---- the ball, its effects and the camera's follow ----
  BuildBallScene(world, data.ball, *cameraNode, *effects, top);

  // ---- the level manager, last: it builds the level once everything above exists ----
  auto* manager = world.CreateNode("IngameManager")->AddComponent<IngameManager>();
  static_cast<LevelTuning&>(*manager) = t;
  manager->listLevelConfig = data.levels;
  manager->centerPillarControl = pillarControl;
  manager->bottomPillarTrans = platform;
  manager->sunTrans = sun;
  manager->backgroundMaterial = background;
  manager->deadlyStackPartMaterial = engine::Material::Create(IngameManager::kRingShader);
  manager->deadlyStackPartMaterial->SetEnableInstancing(true);
  manager->completedLevelEffects = {confettiLeft, confettiRight};
}

}  // namespace game
