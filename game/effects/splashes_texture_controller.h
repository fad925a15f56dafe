#pragma once
// SplashesTextureController: one pooled splash decal — a flat blot in the ball's colour left
// on a ring where the ball bounced or died. It rides on the ring while it fades out, then
// leaves the ring, switches off and waits in the effects pool. Lives as long as its scene.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "game/effects/frame_fade.h"

namespace engine {
class SpriteRenderer;
}

class SplashesTextureController : public engine::Behaviour<SplashesTextureController> {
 public:
  // A decal is never more opaque than this, nor fainter at the start than the minimum.
  static constexpr float kMinAlpha = 0.4f;
  static constexpr float kMaxAlpha = 0.8f;
  static constexpr float kMinFadeSeconds = 1.0f;
  static constexpr float kMaxFadeSeconds = 3.0f;

  // ---- authored ----
  engine::SpriteRenderer* spRender = nullptr;

  // Tints the decal with `color` (at a random opacity) and starts fading it out.
  void FadeOut(const glm::vec4& color);
  bool fading() const { return fade_.running(); }

  void Update() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  // Tints the decal where the fade is at progress p (0..1).
  void Apply(float p);
  void Finish();

  FrameFade fade_;
  glm::vec4 startColor_{1.0f};
  glm::vec4 endColor_{1.0f};
};
