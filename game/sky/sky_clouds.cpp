#include "game/sky/sky_clouds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/made_ahead.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/sky/cloud_controller.h"
#include "game/sky/cloud_manager.h"

namespace game {
namespace {

constexpr int kTextureWidth = 256;
constexpr int kTextureHeight = 128;
// Clouds sit behind everything else that is transparent (splashes, dust, fire).
constexpr int kCloudSortingOrder = -100;

// One puff of a cloud: centre as a share of the texture's width and height (y up from the
// bottom), radius as a share of its width.
struct Puff {
  float x;
  float y;
  float r;
};

struct CloudShape {
  const char* name;
  std::array<Puff, 6> puffs;
};

// Hand-placed, so every run shows the same three kinds: a long low bank, a tall heap and a
// small pair.
constexpr std::array<CloudShape, 3> kShapes{{
    {"Cloud Bank",
     {{{0.18f, 0.30f, 0.15f},
       {0.34f, 0.42f, 0.20f},
       {0.52f, 0.46f, 0.22f},
       {0.70f, 0.40f, 0.18f},
       {0.84f, 0.30f, 0.13f},
       {0.50f, 0.28f, 0.18f}}}},
    {"Cloud Heap",
     {{{0.28f, 0.30f, 0.16f},
       {0.42f, 0.50f, 0.22f},
       {0.60f, 0.52f, 0.22f},
       {0.74f, 0.38f, 0.18f},
       {0.52f, 0.30f, 0.20f},
       {0.36f, 0.36f, 0.16f}}}},
    {"Cloud Pair",
     {{{0.26f, 0.32f, 0.15f},
       {0.40f, 0.44f, 0.19f},
       {0.54f, 0.34f, 0.14f},
       {0.68f, 0.38f, 0.15f},
       {0.80f, 0.30f, 0.11f},
       {0.46f, 0.28f, 0.13f}}}},
}};

// Top and underside of a cloud; the sprite's tint multiplies in.
constexpr glm::vec3 kCloudTop{1.0f, 1.0f, 1.0f};
constexpr glm::vec3 kCloudUnderside{0.84f, 0.88f, 0.96f};
// The bottom is cut flat here and fades over kBottomSoftness.
constexpr float kBottomLine = 0.16f;
constexpr float kBottomSoftness = 0.10f;
// How far inside a puff's rim the cloud becomes opaque (as a share of the radius).
constexpr float kEdgeSoftness = 0.45f;

float Smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Each kind paints one band of a single sheet, so every cloud in the sky is one draw call.
// The bands' edges are fully transparent, so filtering never carries one kind into another.
void PaintCloud(const CloudShape& shape, uint8_t* band) {
  constexpr float w = static_cast<float>(kTextureWidth);
  constexpr float h = static_cast<float>(kTextureHeight);
  for (int py = 0; py < kTextureHeight; ++py) {
    for (int px = 0; px < kTextureWidth; ++px) {
      const float u = (static_cast<float>(px) + 0.5f) / w;
      // Row 0 is the top of the texture; the shapes are authored with y up.
      const float v = 1.0f - (static_cast<float>(py) + 0.5f) / h;
      float cover = 0.0f;
      for (const Puff& p : shape.puffs) {
        // Distance in pixels over the radius in pixels: 1 on the puff's rim.
        const float d = std::hypot((u - p.x) * w, (v - p.y) * h) / (p.r * w);
        cover = std::max(cover, 1.0f - Smoothstep(1.0f - kEdgeSoftness, 1.0f, d));
      }
      cover *= Smoothstep(kBottomLine, kBottomLine + kBottomSoftness, v);
      const glm::vec3 c = glm::mix(kCloudUnderside, kCloudTop, Smoothstep(0.2f, 0.7f, v));
      uint8_t* out = band + static_cast<std::size_t>((py * kTextureWidth + px) * 4);
      out[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
      out[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
      out[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
      out[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
    }
  }
}

std::vector<uint8_t> PaintCloudSheet() {
  constexpr std::size_t bandBytes = static_cast<std::size_t>(kTextureWidth * kTextureHeight * 4);
  std::vector<uint8_t> rgba(bandBytes * kShapes.size());
  for (std::size_t i = 0; i < kShapes.size(); ++i) PaintCloud(kShapes[i], rgba.data() + i * bandBytes);
  return rgba;
}

// Home's first frame shows the clouds; a windowed start paints them on a worker while the
// window opens (PaintCloudsAhead).
engine::MadeAhead& PaintedClouds() {
  static engine::MadeAhead painted(&PaintCloudSheet);
  return painted;
}

const engine::TexturePtr& CloudSheet() {
  static const engine::TexturePtr sheet = [] {
    auto t = std::make_shared<engine::Texture>(
        "Clouds", kTextureWidth, kTextureHeight * static_cast<int>(kShapes.size()), PaintedClouds().Take());
    // The painting is the same every time: once the GPU holds the sheet, the CPU copy goes,
    // and a reader (a new GL context) gets it painted again.
    t->SetPixelSource(&PaintCloudSheet);
    return t;
  }();
  return sheet;
}

}  // namespace

void PaintCloudsAhead() { PaintedClouds().Start(); }

std::vector<std::shared_ptr<engine::Node>> MakeCloudTemplates(float cloudWidth) {
  std::vector<std::shared_ptr<engine::Node>> templates;
  const float aspect = static_cast<float>(kTextureHeight) / static_cast<float>(kTextureWidth);
  for (std::size_t i = 0; i < kShapes.size(); ++i) {
    std::shared_ptr<engine::Node> root = engine::Node::CreateDetached(kShapes[i].name);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>(CloudSheet());
    const float band = 1.0f / static_cast<float>(kShapes.size());
    sprite->SetUvRect({0.0f, band * static_cast<float>(i), 1.0f, band});
    sprite->SetSize({cloudWidth, cloudWidth * aspect});
    sprite->SetSortingOrder(kCloudSortingOrder);
    root->AddComponent<CloudController>()->spriteRender = sprite;
    root->SetActive(false);
    templates.push_back(std::move(root));
  }
  return templates;
}

CloudManager* BuildSkyClouds(engine::Node& camera, const SkyPlacement& placement) {
  engine::Node* sky = camera.AddChild("Clouds");
  sky->SetLocalPosition({0.0f, 0.0f, placement.distance});
  sky->SetLocalScale(glm::vec3(placement.scale));
  auto* clouds = sky->AddComponent<CloudManager>();
  clouds->cloudTemplates = MakeCloudTemplates(placement.cloudWidth);
  return clouds;
}

}  // namespace game
