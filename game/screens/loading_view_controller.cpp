/*
 * Empties the bar on showing, then runs one routine that requests the scene load and animates the
 * fill frame by frame.
 */
#include "game/screens/loading_view_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/screens/scene_loader.h"

void LoadingViewController::RemapReferences(const engine::Remap& remap) {
  loadingTxt = remap(loadingTxt);
  loadingSlider = remap(loadingSlider);
}

void LoadingViewController::OnShow() {
  if (loadingSlider) loadingSlider->SetFillAmount(0.0f);
  StartRoutine(CRFillLoadingSlider());
}

void LoadingViewController::SetLoadingText(std::string_view text) {
  if (loadingTxt) loadingTxt->SetText(text);
}

engine::Routine LoadingViewController::CRFillLoadingSlider() {
  if (SceneLoader* loader = world()->FindObjectOfType<SceneLoader>()) {
    // Requested before the bar moves, with the whole wait in the delay: 0.5 + 0.1 = 0.6 seconds.
    loader->LoadScene(kFillingTime + kLoadAfterFill);
  } else {
    engine::log::Error("loading view: the current scene has no scene loader, so nothing will be loaded");
  }
  float t = 0.0f;
  while (t < kFillingTime) {
    t += engine::Time::deltaTime();
    // The last frame can overshoot: t = 0.55 gives 1.1, capped to 1, so the bar ends at 0.99.
    if (loadingSlider) loadingSlider->SetFillAmount(kFillEnd * std::min(1.0f, t / kFillingTime));
    co_await engine::NextFrame{};
  }
}
