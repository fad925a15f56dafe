#pragma once
// FadingStackController: one pooled fading ring — the ring-shaped flash left where the ball
// smashes a ring on fire. It widens, flattens to nothing and fades out, then switches its
// node off and waits in the effects pool for the next smash. Lives as long as its scene.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "game/effects/frame_fade.h"

namespace engine {
class MeshRenderer;
}

class FadingStackController : public engine::Behaviour<FadingStackController> {
 public:
  // ---- authored (found on the same node when not set) ----
  engine::MeshRenderer* render = nullptr;

  // Starts the fade from scale 1: the ring grows to `scaleFactor` times its width while its
  // height goes to 0 and its colour to transparent (through the renderer's tint), over
  // `fadingTime` seconds.
  void StartFade(float scaleFactor, float fadingTime);
  bool fading() const { return fade_.running(); }

  void Update() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  // Puts the ring where the fade is at progress p (0..1).
  void Apply(float p);
  void Finish();

  FrameFade fade_;
  glm::vec3 startScale_{1.0f};
  glm::vec3 endScale_{1.0f};
};
