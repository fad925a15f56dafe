#include "game/services/rewarded_ad_button.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"

namespace {

void ShowToast(std::string_view msg) { EventManager::GetInstance()->CallToast(msg); }

}  // namespace

void RewardedAdButton::RemapReferences(const engine::Remap& remap) {
  videoAdBtn = remap(videoAdBtn);
  anim = remap(anim);
}

void RewardedAdButton::OnEnable() {
  if (videoAdBtn) videoAdBtn->SetInteractable(true);
  if (anim) anim->SetEnabled(true);
  platform::Advertising::Get().AddListener(this);
}

void RewardedAdButton::OnDisable() { platform::Advertising::Get().RemoveListener(this); }

void RewardedAdButton::Click() {
  platform::Advertising& ads = platform::Advertising::Get();
  if (ads.IsReady(kPlacement)) {
    SetReviveVideoShowing(true);
    ads.Show(kPlacement);
    return;
  }
  ShowToast("No Video Ads is available.");
  if (videoAdBtn) videoAdBtn->SetInteractable(false);
  if (anim) anim->SetEnabled(false);
}

// The revive offer's countdown stands still while its video plays.
void RewardedAdButton::SetReviveVideoShowing(bool showing) {
  if (rewardtype != RewardType::Continue) return;
  ContinueVideoShowing.Raise(*this, showing);
}

void RewardedAdButton::OnAdFinished(std::string_view placementId, platform::ShowResult result) {
  SetReviveVideoShowing(false);
  if (placementId != kPlacement || result != platform::ShowResult::Finished) return;
  switch (rewardtype) {
    case RewardType::Coins: Add10Coins(); break;
    case RewardType::Continue:
      if (IngameManager* level = IngameManager::Instance()) {
        level->SetContinueGame();
      } else {
        engine::log::Warn("rewarded video: a continue was earned outside the level");
      }
      ShowToast("Congrats! Continue Game.");
      break;
  }
}

void RewardedAdButton::Add10Coins() {
  PlayerPrefsController::CreditCurrency(kRewardCoins);
  EventManager::GetInstance()->CallCoinAmountChange();
  ShowToast("You have received 10 coins");
}
