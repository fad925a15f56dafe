#pragma once
// LoadingViewController: the loading view of the persistent interface — a bar that fills in a
// fixed time and a running "LOADING..." word. When shown it asks the loading scene's loader to
// load the target a little after the bar has filled, so the bar is always seen full-ish
// however fast the load is. Lives with the director; merely hidden while other scenes run.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

class LoadingViewController : public engine::Behaviour<LoadingViewController> {
 public:
  static constexpr float kFillingTime = 0.5f;
  // The bar stops short of full: it is a fixed-time animation, not a measure of progress.
  static constexpr float kFillEnd = 0.99f;
  // The target starts loading this long after the bar has filled.
  static constexpr float kLoadAfterFill = 0.1f;

  // ---- authored ----
  engine::Text* loadingTxt = nullptr;
  engine::UiImage* loadingSlider = nullptr;

  // Called by the director when the loading scene starts.
  void OnShow();
  void SetLoadingText(std::string_view text);

  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Routine CRFillLoadingSlider();
};
