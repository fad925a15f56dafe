#pragma once
// Toast: a banner that shows short messages one at a time ("Not enough coins !"). Requests
// queue up; each message stays for its duration, then the banner takes kHideTime to hide
// before the next one, and a request that has waited more than kMaxWait by the time its turn
// comes is dropped. All its timing is game time. Part of the persistent interface; its node
// stays active (the animator shows and hides the banner), so its delayed steps always run,
// and so it hears the hub's OnToast for the whole run.
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

class Toast : public engine::Behaviour<Toast> {
 public:
  // The banner's hide animation fits in this.
  static constexpr float kHideTime = 0.75f;
  // A request older than this when its turn comes is never shown.
  static constexpr float kMaxWait = 2.0f;
  // The banner is this much wider than its message.
  static constexpr float kBannerPadding = 30.0f;
  // The duration every message of the game is shown for.
  static constexpr float kDefaultDuration = 2.0f;
  static constexpr const char* kShowParameter = "show";

  struct AToast {
    AToast(std::string message, float seconds);
    std::string msg;
    float duration = 0.0f;
    // Game time since start when the request was made.
    double requestTime = 0.0;
  };

  // ---- authored ----
  engine::RectTransform* backgroundTransform = nullptr;
  engine::RectTransform* messageTransform = nullptr;
  engine::Animator* anim = nullptr;

  // ---- state ----
  // A message is on screen or still hiding.
  bool isShowing = false;
  std::deque<AToast> queue;

  // A save problem found before any banner existed shows as soon as this one starts.
  void Start() override;
  void ShowMessage(std::string_view msg, float duration);
  void SetMessage(std::string_view msg);
  void Show(const AToast& aToast);
  void ShowOldestToast();
  void Hide();
  void CompleteHiding();

  // The message currently in the banner.
  std::string_view message() const;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  // Hub handler of OnToast: every message asked for that way shows for kDefaultDuration.
  void ShowAskedMessage(std::string_view msg);
};
