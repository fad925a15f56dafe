#include "game/effects/effect_templates.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/node.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/effects/effect_sprites.h"
#include "game/effects/fading_stack_controller.h"
#include "game/effects/splashes_texture_controller.h"

namespace {

using glm::vec3;
using glm::vec4;

constexpr float kTwoPi = glm::two_pi<float>();
constexpr int kRingSegments = 64;

// The fiery smash's flash: hot orange, see-through from the start.
constexpr vec4 kFadingColor{1.0f, 0.40f, 0.10f, 0.55f};

// Dust: pale and warm, so it reads on every ring colour.
constexpr vec4 kDustColorA{1.0f, 0.98f, 0.94f, 0.85f};
constexpr vec4 kDustColorB{0.92f, 0.90f, 0.86f, 0.65f};
constexpr int kDustParticles = 10;

// Fire: a tongue of flames round the ball while it burns, with sparks flying off.
constexpr vec4 kFlameCore{1.0f, 0.86f, 0.35f, 0.9f};
constexpr vec4 kFlameEdge{1.0f, 0.38f, 0.08f, 0.8f};
constexpr vec4 kSparkColor{1.0f, 0.92f, 0.60f, 1.0f};

constexpr vec4 kShardColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 kFlashColor{1.0f, 0.95f, 0.80f, 1.0f};
constexpr vec4 kPuffColor{0.96f, 0.94f, 0.90f, 0.7f};

// A flat annulus with walls: a ring of the tower's size, closed so it reads from any angle.
engine::MeshPtr AnnulusMesh(float inner, float outer, float height) {
  std::vector<vec3> p;
  std::vector<vec3> n;
  std::vector<uint32_t> idx;
  const float h = height * 0.5f;
  auto vertex = [&](const vec3& pos, const vec3& normal) {
    p.push_back(pos);
    n.push_back(normal);
    return static_cast<uint32_t>(p.size() - 1);
  };
  // Each band of the annulus: two circles (radius, height) with the band's normal rule.
  struct Band {
    float r0, y0, r1, y1;
    int normal;  // 0 up, 1 down, 2 outwards, 3 inwards
  };
  const Band bands[] = {
      {inner, h, outer, h, 0}, {outer, -h, inner, -h, 1}, {outer, h, outer, -h, 2}, {inner, -h, inner, h, 3}};
  for (const Band& band : bands) {
    const uint32_t first = static_cast<uint32_t>(p.size());
    for (int s = 0; s <= kRingSegments; ++s) {
      const float a = static_cast<float>(s) / kRingSegments * kTwoPi;
      const vec3 dir{std::cos(a), 0.0f, std::sin(a)};
      const vec3 normal = band.normal == 0   ? vec3(0, 1, 0)
                          : band.normal == 1 ? vec3(0, -1, 0)
                          : band.normal == 2 ? dir
                                             : -dir;
      vertex(dir * band.r0 + vec3(0, band.y0, 0), normal);
      vertex(dir * band.r1 + vec3(0, band.y1, 0), normal);
    }
    for (uint32_t s = 0; s < kRingSegments; ++s) {
      const uint32_t a0 = first + 2 * s;
      const uint32_t b0 = a0 + 1;
      const uint32_t a1 = a0 + 2;
      const uint32_t b1 = a0 + 3;
      // Turning from +x towards +z, (first circle, next first, second circle) fronts the side
      // that has the second circle on its right — the band's normal side for every band here.
      idx.insert(idx.end(), {a0, a1, b0, a1, b1, b0});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>("FadingRing");
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

engine::ParticleSystem* AddParticles(engine::Node& parent, const char* name) {
  engine::Node* n = parent.AddChild(name);
  auto* ps = n->AddComponent<engine::ParticleSystem>();
  ps->settings.playOnAwake = false;
  return ps;
}

}  // namespace

EffectTemplates::Sprites EffectTemplates::MakeSprites() {
  // Painted once per run: every attempt's effects show the same, unchanging sprites.
  static const Sprites sprites = [] {
    Sprites s;
    s.splash = EffectSprites::SplashBlob();
    s.dust = EffectSprites::Dust();
    s.spark = EffectSprites::Spark();
    s.flame = EffectSprites::Flame();
    s.additive = engine::Material::Create("Particles/Additive");
    return s;
  }();
  return sprites;
}

std::shared_ptr<engine::Node> EffectTemplates::FadingRing(const RingSize& ring) {
  std::shared_ptr<engine::Node> root = engine::Node::CreateDetached("FadingStack");
  root->SetActive(false);
  // Unlit: a flash of heat reads as light, not as a lit solid.
  engine::MaterialPtr glow = engine::Material::Create("Unlit/Color");
  glow->SetColor(kFadingColor);
  glow->SetTransparent(true);
  auto* render = root->AddComponent<engine::MeshRenderer>(
      engine::MeshCache::Get({"FadingRing", {ring.innerRadius, ring.outerRadius, ring.height}},
                             [&] { return AnnulusMesh(ring.innerRadius, ring.outerRadius, ring.height); }),
      glow);
  root->AddComponent<FadingStackController>()->render = render;
  return root;
}

std::shared_ptr<engine::Node> EffectTemplates::SplashDecal(const Sizes& sizes, const Sprites& sprites) {
  std::shared_ptr<engine::Node> root = engine::Node::CreateDetached("SplashesTexture");
  root->SetActive(false);
  auto* sprite = root->AddComponent<engine::SpriteRenderer>(sprites.splash);
  sprite->SetSize(glm::vec2(sizes.splashSize));
  root->AddComponent<SplashesTextureController>()->spRender = sprite;
  return root;
}

std::shared_ptr<engine::Node> EffectTemplates::DustBurst(const Sizes& sizes, const Sprites& sprites) {
  std::shared_ptr<engine::Node> root = engine::Node::CreateDetached("SplashesDust");
  root->SetActive(false);
  auto* ps = root->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings;
  s.playOnAwake = false;
  s.duration = 0.1f;
  s.startLifetime = {sizes.dustLifetime * 0.6f, sizes.dustLifetime};
  s.startSpeed = {0.5f, 1.5f};
  s.startSize = {0.14f, 0.30f};
  s.startColorA = kDustColorA;
  s.startColorB = kDustColorB;
  s.gravityModifier = -0.02f;
  s.maxParticles = kDustParticles;
  s.bursts = {{0.0f, kDustParticles}};
  s.shape = engine::ParticleShape::Hemisphere;
  s.radius = sizes.ballRadius * 0.5f;
  s.endColorMultiplier = {1.0f, 1.0f, 1.0f, 0.0f};
  s.endSizeMultiplier = 2.0f;
  ps->SetTexture(sprites.dust);
  return root;
}

engine::TrailRenderer* EffectTemplates::AddTrail(engine::Node& ball, const Sizes& sizes,
                                                 const engine::MaterialPtr& trailMaterial) {
  engine::Node* n = ball.AddChild("Trail");
  auto* trail = n->AddComponent<engine::TrailRenderer>();
  trail->time = sizes.trailTime;
  trail->startWidth = sizes.ballRadius * 1.6f;
  trail->endWidth = 0.0f;
  trail->minVertexDistance = sizes.ballRadius * 0.15f;
  trail->startColor = {1.0f, 1.0f, 1.0f, 0.55f};
  trail->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  trail->SetMaterial(trailMaterial);
  return trail;
}

engine::ParticleSystem* EffectTemplates::AddFire(engine::Node& ball, const Sizes& sizes,
                                                 const Sprites& sprites) {
  engine::ParticleSystem* fire = AddParticles(ball, "Fire");
  auto& s = fire->settings;
  s.looping = true;
  s.duration = 1.0f;
  s.rateOverTime = 140.0f;
  s.startLifetime = {0.25f, 0.45f};
  s.startSpeed = {0.8f, 2.2f};
  s.startSize = {sizes.ballRadius * 1.7f, sizes.ballRadius * 2.8f};
  s.startColorA = kFlameCore;
  s.startColorB = kFlameEdge;
  // Flames lick upwards round the ball and travel with it: in world space a ball driving
  // down at full speed would leave them strung out over several rings.
  s.simulationSpace = engine::SimulationSpace::Local;
  s.gravityModifier = -0.35f;
  s.maxParticles = 90;
  s.shape = engine::ParticleShape::Sphere;
  s.radius = sizes.ballRadius * 0.7f;
  s.endColorMultiplier = {1.0f, 0.35f, 0.2f, 0.0f};
  s.endSizeMultiplier = 0.35f;
  fire->SetTexture(sprites.flame);
  fire->SetMaterial(sprites.additive);

  engine::ParticleSystem* sparks = AddParticles(*fire->node(), "Sparks");
  auto& k = sparks->settings;
  k.looping = true;
  k.duration = 1.0f;
  k.rateOverTime = 45.0f;
  k.startLifetime = {0.25f, 0.55f};
  k.startSpeed = {1.5f, 4.0f};
  k.startSize = {0.08f, 0.16f};
  k.startColorA = kSparkColor;
  k.startColorB = kFlameCore;
  // Sparks stay where they flew off: embers left along the ball's way down.
  k.gravityModifier = -0.2f;
  k.maxParticles = 40;
  k.shape = engine::ParticleShape::Hemisphere;
  k.radius = sizes.ballRadius;
  k.endColorMultiplier = {1.0f, 0.5f, 0.2f, 0.0f};
  sparks->SetTexture(sprites.spark);
  sparks->SetMaterial(sprites.additive);
  return fire;
}

engine::ParticleSystem* EffectTemplates::AddExplosion(engine::Node& ball, const Sizes& sizes,
                                                      const Sprites& sprites) {
  // The ball bursts into blobs of its own colour (tinted when it dies), a white flash of
  // sparks and a puff of dust.
  engine::ParticleSystem* shards = AddParticles(ball, "Explosion");
  auto& s = shards->settings;
  s.duration = 0.2f;
  s.startLifetime = {0.55f, 1.0f};
  s.startSpeed = {3.5f, 8.0f};
  s.startSize = {sizes.ballRadius * 1.0f, sizes.ballRadius * 2.0f};
  s.startColorA = kShardColor;
  s.startColorB = kShardColor;
  s.gravityModifier = 0.8f;
  s.maxParticles = 44;
  s.bursts = {{0.0f, 44}};
  s.shape = engine::ParticleShape::Sphere;
  s.radius = sizes.ballRadius * 0.6f;
  s.endColorMultiplier = {1.0f, 1.0f, 1.0f, 0.0f};
  s.endSizeMultiplier = 0.4f;
  shards->SetTexture(sprites.splash);

  engine::ParticleSystem* flash = AddParticles(*shards->node(), "Flash");
  auto& f = flash->settings;
  f.duration = 0.1f;
  f.startLifetime = {0.2f, 0.5f};
  f.startSpeed = {2.0f, 8.0f};
  f.startSize = {0.35f, 0.8f};
  f.startColorA = kFlashColor;
  f.startColorB = kSparkColor;
  f.maxParticles = 30;
  f.bursts = {{0.0f, 30}};
  f.shape = engine::ParticleShape::Sphere;
  f.radius = sizes.ballRadius * 0.4f;
  f.endColorMultiplier = {1.0f, 0.6f, 0.3f, 0.0f};
  flash->SetTexture(sprites.spark);
  flash->SetMaterial(sprites.additive);

  engine::ParticleSystem* puff = AddParticles(*shards->node(), "Puff");
  auto& d = puff->settings;
  d.duration = 0.1f;
  d.startLifetime = {0.6f, 1.1f};
  d.startSpeed = {0.5f, 1.6f};
  d.startSize = {0.45f, 0.9f};
  d.startColorA = kPuffColor;
  d.startColorB = kDustColorB;
  d.gravityModifier = -0.05f;
  d.maxParticles = 12;
  d.bursts = {{0.0f, 12}};
  d.shape = engine::ParticleShape::Sphere;
  d.radius = sizes.ballRadius;
  d.endColorMultiplier = {1.0f, 1.0f, 1.0f, 0.0f};
  d.endSizeMultiplier = 1.8f;
  puff->SetTexture(sprites.dust);
  return shards;
}
