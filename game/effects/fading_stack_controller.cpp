#include "game/effects/fading_stack_controller.h"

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
  // The fade is the renderer's tint: every ring of the pool keeps the one shared material, so
  // the rings on screen at once draw together in one instanced call.
  // The first step belongs to the frame that starts the fade.
  Apply(fade_.Start(fadingTime));
}

void FadingStackController::Update() {
  switch (fade_.Advance()) {
    case FrameFade::Tick::Idle: break;
    case FrameFade::Tick::Stepped: Apply(fade_.progress()); break;
    case FrameFade::Tick::Done: Finish(); break;
  }
}

void FadingStackController::Apply(float p) {
  node()->SetLocalScale(startScale_ + (endScale_ - startScale_) * p);
  if (render) render->SetTint({1.0f, 1.0f, 1.0f, 1.0f - p});
}

void FadingStackController::Finish() {
  node()->SetActive(false);
  // Back to the colour it started from, so the next use starts the same.
  if (render) render->SetTint(glm::vec4(1.0f));
}
