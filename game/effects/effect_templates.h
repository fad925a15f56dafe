#pragma once
// EffectTemplates: the authored look of the ball's effects, built in code — the pooled
// templates of the effects manager (fading ring, splash decal, dust puff) and the effects the
// ball carries (trail, fire, explosion). Stateless; the templates are detached, inactive trees
// owned by whoever keeps the shared pointer (the effects manager).
#include <memory>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {
class Node;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

class EffectTemplates {
 public:
  // What the effects are sized by. The effects know nothing of the ball or the tower: the
  // scene builder hands over the ball's radius, the authored effect values and the ring's
  // measurements.
  struct Sizes {
    float ballRadius = 0.0f;
    // Width of a splash decal lying on a ring, in world units.
    float splashSize = 0.0f;
    // A dust puff's longest life; the effect frees itself after it.
    float dustLifetime = 0.0f;
    float trailTime = 0.0f;
  };
  struct RingSize {
    float innerRadius = 0.0f;
    float outerRadius = 0.0f;
    float height = 0.0f;
  };

  // The sprites every effect shares, painted on first use and kept for the run.
  struct Sprites {
    engine::TexturePtr splash;
    engine::TexturePtr dust;
    engine::TexturePtr spark;
    engine::TexturePtr flame;
    // Glowing effects (fire, sparks) add light rather than cover what is behind them.
    engine::MaterialPtr additive;
  };
  static Sprites MakeSprites();

  // A ring-shaped flash the size of a tower ring, carrying a FadingStackController.
  static std::shared_ptr<engine::Node> FadingRing(const RingSize& ring);
  // A flat sprite carrying a SplashesTextureController.
  static std::shared_ptr<engine::Node> SplashDecal(const Sizes& sizes, const Sprites& sprites);
  // A short puff of dust (a particle system that does not play by itself).
  static std::shared_ptr<engine::Node> DustBurst(const Sizes& sizes, const Sprites& sprites);

  // Effects carried by the ball, added as children of `ball`.
  static engine::TrailRenderer* AddTrail(engine::Node& ball, const Sizes& sizes,
                                         const engine::MaterialPtr& trailMaterial);
  static engine::ParticleSystem* AddFire(engine::Node& ball, const Sizes& sizes, const Sprites& sprites);
  static engine::ParticleSystem* AddExplosion(engine::Node& ball, const Sizes& sizes, const Sprites& sprites);
};
