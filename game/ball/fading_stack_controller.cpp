#include "game/ball/fading_stack_controller.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

void FadingStackController::RemapReferences(const engine::Remap& remap) { render = remap(render); }

// The fade runs from Update rather than a routine: fading rings start at every fiery smash,
// and a routine would allocate its frame each time.
void FadingStackController::StartFade(float scaleFactor, float fadingTime) {
  if (!render) render = node()->GetComponent<engine::MeshRenderer>();
  node()->SetLocalScale(glm::vec3(1.0f));
  startScale_ = node()->localScale();
  endScale_ = {startScale_.x * scaleFactor, 0.0f, startScale_.z * scaleFactor};
  // The renderer's own material: fading it leaves every other ring of the pool alone.
  engine::Material* material = render ? render->material() : nullptr;
  startColor_ = material ? material->color() : glm::vec4(1.0f);
  endColor_ = glm::vec4(glm::vec3(startColor_), 0.0f);
  t_ = 0.0f;
  fadingTime_ = fadingTime;
  fading_ = true;
  // The first step belongs to the frame that starts the fade.
  Step();
}

void FadingStackController::Update() {
  if (!fading_ || stepFrame_ == engine::Time::frameCount()) return;
  if (t_ < fadingTime_) {
    Step();
  } else {
    Finish();
  }
}

void FadingStackController::Step() {
  stepFrame_ = engine::Time::frameCount();
  t_ += engine::Time::deltaTime();
  const float p = fadingTime_ > 0.0f ? std::clamp(t_ / fadingTime_, 0.0f, 1.0f) : 1.0f;
  node()->SetLocalScale(startScale_ + (endScale_ - startScale_) * p);
  if (engine::Material* material = render ? render->material() : nullptr)
    material->SetColor(startColor_ + (endColor_ - startColor_) * p);
}

void FadingStackController::Finish() {
  fading_ = false;
  node()->SetActive(false);
  // Back to the colour it started from, so the next use starts the same.
  if (engine::Material* material = render ? render->material() : nullptr) material->SetColor(startColor_);
}
