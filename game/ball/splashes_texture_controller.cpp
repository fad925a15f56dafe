#include "game/ball/splashes_texture_controller.h"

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
  fadingTime_ = engine::Random::Range(kMinFadeSeconds, kMaxFadeSeconds);
  startColor_ = c;
  endColor_ = glm::vec4(glm::vec3(c), 0.0f);
  t_ = 0.0f;
  fading_ = true;
  Step();
}

void SplashesTextureController::Update() {
  if (!fading_ || stepFrame_ == engine::Time::frameCount()) return;
  if (t_ < fadingTime_) {
    Step();
  } else {
    Finish();
  }
}

void SplashesTextureController::Step() {
  stepFrame_ = engine::Time::frameCount();
  t_ += engine::Time::deltaTime();
  const float p = std::clamp(t_ / fadingTime_, 0.0f, 1.0f);
  if (spRender) spRender->SetColor(startColor_ + (endColor_ - startColor_) * p);
}

void SplashesTextureController::Finish() {
  // Off the ring first, so a ring destroyed later never takes a pooled decal with it.
  node()->SetParent(nullptr, true);
  node()->SetActive(false);
}

void SplashesTextureController::OnDisable() {
  // Switched off either at the end of its fade or early, when a ring is smashed.
  fading_ = false;
  node()->SetLocalScale(glm::vec3(1.0f));
}
