/*
 * Builds a showcase scene entirely in code, a 3D world first and a canvas interface over it, and
 * registers it under a name. Registering only hands the world a callable; the nodes, materials and
 * textures are made when that callable runs. Motion comes from a component that turns the carousel
 * and from the particle system, and the interface changes through a click listener. One spot
 * texture serves both the sprite and the particles, and one font serves the labels.
 */
#include "app/engine_demo_scene.h"

#include <cmath>
#include <memory>

#include <glm/gtc/constants.hpp>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/asset_path.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"

namespace app {
namespace {

// The demo's palette: colours a screenshot check can look for by region.
constexpr glm::vec4 kSkyTop{0.20f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kSkyBottom{0.98f, 0.62f, 0.78f, 1.0f};
constexpr glm::vec4 kMeshColor{1.0f, 0.80f, 0.15f, 1.0f};
constexpr glm::vec4 kFillColor{0.25f, 0.85f, 0.45f, 1.0f};

// A soft round spot, for the sprite and the particles.
engine::TexturePtr SoftSpot(int size) {
  // Four bytes per pixel, red, green, blue and alpha: a size of 64 takes 16384 bytes.
  std::vector<uint8_t> px(static_cast<std::size_t>(size * size * 4));
  // The centre falls between pixels for an even size: 64 gives 31.5. It is also the radius that
  // distances are divided by, so the size must be above 1.
  const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
      // Corners lie about 1.41 radii out, where 1 - d is negative; the clamp makes them fully
      // transparent.
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      // Plain white, so the tint of the sprite or particle decides the colour and the texture
      // shapes only the alpha.
      p[0] = p[1] = p[2] = 255;
      // The smoothstep curve is flat at both ends, so the spot has no visible rim or peak. Halfway
      // out, a = 0.5 gives 0.25 * 2 = 0.5, stored as 127.
      p[3] = static_cast<uint8_t>(255.0f * a * a * (3.0f - 2.0f * a));
    }
  }
  return std::make_shared<engine::Texture>("soft-spot", size, size, std::move(px));
}

// Turns its node about the vertical axis, carrying the children along. Scaling by the frame time
// keeps the speed independent of the frame rate: 40 degrees a second is a full turn in 9 seconds.
class Spinner : public engine::Behaviour<Spinner> {
 public:
  float degreesPerSecond = 40.0f;
  void Update() override { node()->Rotate({0.0f, degreesPerSecond * engine::Time::deltaTime(), 0.0f}); }
};

void BuildWorld(engine::World& w) {
  auto background = engine::Material::Create("Skybox/Gradient");
  background->SetColor("_TopColor", kSkyTop);
  background->SetColor("_BottomColor", kSkyBottom);

  engine::Node* cam = w.CreateNode("Camera");
  cam->SetPosition({0.0f, 3.0f, -9.0f});
  // Tipped down 14 degrees from 9 units away, the view drops about 2.2 and meets the central axis
  // near y = 0.8, between the lowest ring and the middle one.
  cam->SetEulerAngles({14.0f, 0.0f, 0.0f});
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->fieldOfView = 55.0f;
  camera->backgroundMaterial = background;

  // AddComponent returns the light, so node() leads back to the new node to turn it.
  w.CreateNode("Sun")->AddComponent<engine::Light>()->node()->SetEulerAngles({50.0f, -30.0f, 0.0f});

  // A ring of identical lit boxes around a pillar: one instancing material, one mesh.
  auto lit = engine::Material::Create("Custom/self-illumni-spec");
  lit->SetColor(kMeshColor);
  lit->SetEnableInstancing(true);
  auto box = engine::primitives::Box({0.9f, 0.35f, 0.5f});
  engine::Node* carousel = w.CreateNode("Carousel");
  // The spin sits on the parent, so one component moves all 48 boxes while their local positions
  // stay fixed.
  carousel->AddComponent<Spinner>();
  constexpr int kBoxes = 16;
  for (int ring = 0; ring < 3; ++ring) {
    for (int i = 0; i < kBoxes; ++i) {
      engine::Node* n = carousel->AddChild("Box");
      // The box's yaw equals its angle on the circle, which keeps its long side along the ring.
      // For i = 4 the angle is 90 degrees: the box sits at x = 2.2, z = 0 and is turned by 90.
      const float a = glm::two_pi<float>() * static_cast<float>(i) / kBoxes;
      n->SetLocalPosition({2.2f * std::sin(a), 1.2f * static_cast<float>(ring), 2.2f * std::cos(a)});
      n->SetLocalEulerAngles({0.0f, glm::degrees(a), 0.0f});
      n->AddComponent<engine::MeshRenderer>(box, lit);
    }
  }
  auto pillarMat = engine::Material::Create("Custom/self-illumni-spec");
  pillarMat->SetColor({0.95f, 0.95f, 0.97f, 1.0f});
  // Made directly in the world instead of under the carousel, so it stands still while the rings
  // turn. Its height of 1.2 is that of the middle ring.
  engine::Node* pillar = w.CreateNode("Pillar");
  pillar->SetPosition({0.0f, 1.2f, 0.0f});
  pillar->AddComponent<engine::MeshRenderer>(engine::primitives::Cylinder(0.8f, 4.0f, 48), pillarMat);

  auto spot = SoftSpot(64);
  engine::Node* sprite = w.CreateNode("Sprite");
  sprite->SetPosition({0.0f, 4.6f, 0.0f});
  auto* sr = sprite->AddComponent<engine::SpriteRenderer>(spot);
  sr->SetSize({2.2f, 2.2f});
  sr->SetColor({1.0f, 1.0f, 1.0f, 0.9f});
  sr->SetBillboard(true);

  engine::Node* sparks = w.CreateNode("Sparks");
  sparks->SetPosition({0.0f, 3.8f, 0.0f});
  auto* ps = sparks->AddComponent<engine::ParticleSystem>();
  ps->settings.looping = true;
  ps->settings.rateOverTime = 40.0f;
  ps->settings.startLifetime = {0.8f, 1.4f};
  ps->settings.startSpeed = {2.0f, 4.0f};
  ps->settings.startSize = {0.15f, 0.3f};
  ps->settings.startColorA = {1.0f, 0.95f, 0.6f, 1.0f};
  ps->settings.startColorB = {1.0f, 0.5f, 0.2f, 1.0f};
  ps->settings.gravityModifier = 0.6f;
  ps->settings.shape = engine::ParticleShape::Hemisphere;
  // Room to spare: 40 a second living at most 1.4 seconds makes about 56 alive at once. Raising
  // the rate or the lifetime must keep their product below this cap.
  ps->settings.maxParticles = 200;
  auto additive = engine::Material::Create("Particles/Additive");
  additive->SetMainTexture(spot);
  ps->SetMaterial(additive);
}

// Adds a centred, outlined text under the parent. The box is 1.4 times the font size high, so size
// 120 gets 168, and the centring keeps a text in place when its words change length. Callers use
// the returned component to recolour or rewrite it.
engine::Text* Label(engine::Node* parent, const std::shared_ptr<engine::Font>& font, std::string text,
                    float size, glm::vec2 position) {
  engine::RectTransform* rt = engine::RectTransform::Create(parent, "Label");
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta({1000.0f, size * 1.4f});
  auto* t = rt->node()->AddComponent<engine::Text>(font, std::move(text), size);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  auto* outline = rt->node()->AddComponent<engine::Outline>();
  outline->SetEffectColor({0.10f, 0.12f, 0.30f, 0.85f});
  outline->SetEffectDistance({4.0f, -4.0f});
  return t;
}

void BuildInterface(engine::World& w) {
  engine::Node* canvasNode = w.CreateNode("Canvas");
  canvasNode->AddComponent<engine::RectTransform>();
  canvasNode->AddComponent<engine::Canvas>();
  canvasNode->AddComponent<engine::EventSystem>();

  auto font = engine::Font::Load(engine::AssetPath("fonts/Comfortaa-Bold.ttf"));
  Label(canvasNode, font, "Vorlintz 3D", 120.0f, {0.0f, 760.0f});
  engine::Text* hint = Label(canvasNode, font, "engine demo", 56.0f, {0.0f, 640.0f});

  // A progress bar: a rounded track and a horizontal fill at 65 %.
  engine::RectTransform* track = engine::RectTransform::Create(canvasNode, "Track");
  track->SetAnchoredPosition({0.0f, -560.0f});
  track->SetSizeDelta({760.0f, 60.0f});
  auto* trackImage = track->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  trackImage->SetType(engine::UiImage::Type::Sliced);
  trackImage->SetColor({1.0f, 1.0f, 1.0f, 0.45f});
  engine::RectTransform* fill = engine::RectTransform::Create(track->node(), "Fill");
  // The fill always spans the whole track; progress is the drawn share of the image, not the width
  // of its rectangle. At 0.65 of 760 units, 494 are painted.
  fill->StretchToParent();
  auto* fillImage = fill->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  fillImage->SetType(engine::UiImage::Type::Filled);
  fillImage->SetFillMethod(engine::UiImage::FillMethod::Horizontal);
  fillImage->SetFillAmount(0.65f);
  fillImage->SetColor(kFillColor);

  // A button that counts its clicks in the hint text.
  engine::RectTransform* button = engine::RectTransform::Create(canvasNode, "Play");
  button->SetAnchoredPosition({0.0f, -720.0f});
  button->SetSizeDelta({420.0f, 140.0f});
  auto* buttonImage = button->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  buttonImage->SetType(engine::UiImage::Type::Sliced);
  buttonImage->SetColor({0.98f, 0.36f, 0.42f, 1.0f});
  auto* b = button->node()->AddComponent<engine::Button>();
  // A child of the button, so its zero position is relative to the button and follows it when that
  // moves.
  Label(button->node(), font, "PLAY", 64.0f, {0.0f, 0.0f})->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  // The count must outlive this function, so the listener shares ownership of it. Copies of the
  // listener would share one count, and a plain captured int would be read-only inside the lambda.
  auto clicks = std::make_shared<int>(0);
  // The hint is held by raw pointer, so the label must exist for as long as the button can be
  // clicked; both hang under the same canvas. The count rises before it is shown, so the first
  // click reads "clicked 1".
  b->AddListener([hint, clicks] { hint->SetText("clicked " + std::to_string(++*clicks)); });
}

}  // namespace

void RegisterEngineDemoScene(engine::World& world) {
  // Captures nothing and builds into the world it is passed, so it keeps no reference to the one
  // used for registering.
  world.RegisterScene(kEngineDemoScene, [](engine::World& w) {
    BuildWorld(w);
    BuildInterface(w);
  });
}

}  // namespace app
