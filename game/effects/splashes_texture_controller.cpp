#include "game/effects/splashes_texture_controller.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

void SplashesTextureController::RemapReferences(const engine::Remap& remap) { spRender = remap(spRender); }

// As with the fading ring, the fade runs from Update: a decal starts at every bounce, and a
// routine would allocate its frame each time.
void SplashesTextureController::FadeOut(const glm::vec4& color) {
  glm::vec4 c = color;
  c.a = engine::Random::Range(kMinAlpha, kMaxAlpha);
  if (spRender) spRender->SetColor(c);
  const float fadingTime = engine::Random::Range(kMinFadeSeconds, kMaxFadeSeconds);
  startColor_ = c;
  endColor_ = glm::vec4(glm::vec3(c), 0.0f);
  Apply(fade_.Start(fadingTime));
}

void SplashesTextureController::Update() {
  switch (fade_.Advance()) {
    case FrameFade::Tick::Idle: break;
    case FrameFade::Tick::Stepped: Apply(fade_.progress()); break;
    case FrameFade::Tick::Done: Finish(); break;
  }
}

void SplashesTextureController::Apply(float p) {
  if (spRender) spRender->SetColor(startColor_ + (endColor_ - startColor_) * p);
}

void SplashesTextureController::Finish() {
  // Off the ring first, so a ring destroyed later never takes a pooled decal with it.
  node()->SetParent(nullptr, true);
  node()->SetActive(false);
}

void SplashesTextureController::OnDisable() {
  // Switched off either at the end of its fade or early, when a ring is smashed.
  fade_.Stop();
  node()->SetLocalScale(glm::vec3(1.0f));
}
