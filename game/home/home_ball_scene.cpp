#include "game/home/home_ball_scene.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/ball/character_models.h"
#include "game/home/home_manager.h"
#include "game/level/ring_geometry.h"
#include "game/sky/sky_clouds.h"

namespace game {
namespace {

constexpr const char* kSurfaceShader = "Custom/self-illumni-spec";
constexpr const char* kGradientShader = "Skybox/Gradient";

// A soft evening sky, so every character's colours read on it.
constexpr glm::vec4 kSkyTop{0.42f, 0.55f, 0.98f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.99f, 0.76f, 0.72f, 1.0f};

// The camera looks at the bounce from the front and a little above; the pillar top sits at
// about a third of the screen's height and the top of the bounce below the level label.
constexpr glm::vec3 kCameraPosition{0.0f, 4.2f, -14.0f};
constexpr glm::vec3 kCameraLook{0.0f, 2.0f, 0.0f};
constexpr float kFieldOfView = 55.0f;

constexpr glm::vec3 kSunEuler{50.0f, 30.0f, 0.0f};
constexpr glm::vec3 kSunColor{1.0f, 0.97f, 0.90f};

constexpr float kBallRadius = 0.45f;
// The ball starts this far above the pillar top, falling into its first bounce.
constexpr float kBallStartHeight = 2.0f;

// The pillar top is one tower ring of alternating colours, so its turning shows; the pillar
// runs from under it to below the screen.
constexpr int kRingSegments = 8;
constexpr glm::vec4 kRingColorA{1.0f, 0.44f, 0.57f, 1.0f};
constexpr glm::vec4 kRingColorB{1.0f, 0.95f, 0.93f, 1.0f};
constexpr glm::vec4 kPillarColor{0.98f, 0.96f, 0.93f, 1.0f};
constexpr float kPillarLength = 40.0f;

// Until the director's palette colours it, the home ball is a calm blue.
constexpr glm::vec4 kFallbackBallColor{0.25f, 0.55f, 1.0f, 1.0f};

glm::vec3 LookEuler(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = glm::normalize(to - from);
  const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  return {pitch, yaw, 0.0f};
}

engine::MaterialPtr Surface(const glm::vec4& color) {
  engine::MaterialPtr m = engine::Material::Create(kSurfaceShader);
  m->SetColor(color);
  return m;
}

engine::Camera* BuildCamera(engine::World& world) {
  engine::Node* n = world.CreateNode("Main Camera");
  n->SetPosition(kCameraPosition);
  n->SetEulerAngles(LookEuler(kCameraPosition, kCameraLook));
  auto* camera = n->AddComponent<engine::Camera>();
  camera->fieldOfView = kFieldOfView;
  camera->clearFlags = engine::CameraClear::Background;
  engine::MaterialPtr sky = engine::Material::Create(kGradientShader);
  sky->SetColor("_TopColor", kSkyTop);
  sky->SetColor("_BottomColor", kSkyBottom);
  camera->backgroundMaterial = sky;

  engine::Node* sun = world.CreateNode("Directional Light");
  sun->SetEulerAngles(kSunEuler);
  auto* light = sun->AddComponent<engine::Light>();
  light->color = kSunColor;
  return camera;
}

engine::Node* BuildPillarTop(engine::World& world) {
  const Kelvaro::RingDimensions dims = Kelvaro::DefaultRingDimensions();
  // The node is the ring's top face: the ball lands on its height.
  engine::Node* top = world.CreateNode("PillarTop");
  const std::vector<engine::MeshPtr> meshes =
      Kelvaro::SharedRingSegmentMeshes({kRingSegments, Kelvaro::RingShape::Outline::Plain}, dims);
  const engine::MaterialPtr a = Surface(kRingColorA);
  const engine::MaterialPtr b = Surface(kRingColorB);
  const std::vector<std::optional<glm::mat4>> turns =
      Kelvaro::SegmentTurnsFromFirst(meshes, /*compareUvs=*/false);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    engine::Node* part = top->AddChild("Segment " + std::to_string(i));
    part->SetLocalPosition({0.0f, -dims.height * 0.5f, 0.0f});
    auto* renderer = part->AddComponent<engine::MeshRenderer>(meshes[i], i % 2 == 0 ? a : b);
    if (i > 0 && turns[i]) renderer->SetDrawnAs(meshes[0], *turns[i]);
  }
  engine::Node* pillar = world.CreateNode("Pillar");
  pillar->SetPosition({0.0f, -dims.height, 0.0f});
  pillar->SetLocalScale({1.0f, kPillarLength, 1.0f});
  const float pillarRadius = Kelvaro::PillarRadiusFor(dims);
  pillar->AddComponent<engine::MeshRenderer>(Kelvaro::SharedPillarMesh(pillarRadius), Surface(kPillarColor));
  return top;
}

}  // namespace

HomeBallParts BuildHomeBall(engine::World& world, engine::MaterialPtr ballMaterial) {
  HomeBallParts parts;
  parts.camera = BuildCamera(world);
  parts.clouds = BuildSkyClouds(*parts.camera->node());
  engine::Node* top = BuildPillarTop(world);

  engine::Node* ball = world.CreateNode("HomeBall");
  ball->SetPosition({0.0f, kBallRadius + kBallStartHeight, 0.0f});
  const engine::MaterialPtr material = ballMaterial ? ballMaterial : Surface(kFallbackBallColor);
  // The plain ball, whose box the bounce is measured by, and the look on show; the manager
  // builds any other when the player picks it.
  std::vector<engine::Node*> looks(CharacterModels::kCount, nullptr);
  looks.front() = CharacterModels::Build(0, *ball, kBallRadius, material, CharacterModels::View::Home);
  if (const int selected = CharacterModels::Selected(); selected != 0)
    looks[static_cast<std::size_t>(selected)] =
        CharacterModels::Build(selected, *ball, kBallRadius, material, CharacterModels::View::Home);

  auto* manager = world.CreateNode("HomeManager")->AddComponent<HomeManager>();
  manager->mainCharacterTrans = ball;
  manager->mainCharacterMeshRender = looks.front()->GetComponent<engine::MeshRenderer>();
  manager->bottomPillarTrans = top;
  manager->mainCharacters = std::move(looks);
  manager->lookRadius = kBallRadius;
  manager->lookMaterial = material;
  parts.manager = manager;
  return parts;
}

}  // namespace game
