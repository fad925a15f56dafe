#pragma once
// RewardedAdButton: a button that shows a rewarded video and grants its reward when the video
// was watched to the end — 10 coins in the coin shop, a continue of the run on the revive
// view. With no video ready it says so with a toast (through the hub) and stops reacting until it is next
// enabled. A listener of the advertising service while enabled.
//
// One reward per video, whatever the network does: a button rewards only the video it asked
// for itself, and only the first word of how it ended, so a second button that happens to be
// enabled, a network that reports twice, or taps while a video runs grant nothing more.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "platform/advertising.h"

namespace engine {
class Animator;
class Button;
}  // namespace engine

class RewardedAdButton : public engine::Behaviour<RewardedAdButton>, public platform::AdvertisingListener {
 public:
  enum class RewardType { Continue = 0, Coins = 1 };

  static constexpr std::string_view kPlacement = "rewardedVideo";
  static constexpr int kRewardCoins = 10;

  // A continue button's video opens (true) or closes (false). The revive offer the button
  // sits in subscribes while enabled and holds its countdown meanwhile.
  static inline engine::Delegate<RewardedAdButton&, bool> ContinueVideoShowing;

  // ---- authored ----
  RewardType rewardtype = RewardType::Coins;
  engine::Button* videoAdBtn = nullptr;
  engine::Animator* anim = nullptr;

  void Click();
  void Add10Coins();

  void OnAdFinished(std::string_view placementId, platform::ShowResult result) override;

  // This button asked for the video that is showing and has not heard how it ended.
  bool awaitingVideo() const { return awaitingVideo_; }

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void SetReviveVideoShowing(bool showing);
  void ContinueTheRun();

  bool awaitingVideo_ = false;
};
