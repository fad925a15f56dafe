#include "game/services/rewarded_ad_button.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/trace.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"

namespace {

void ShowToast(std::string_view msg) { EventManager::GetInstance()->CallToast(msg); }

void TraceReward(std::string_view kind, int amount) {
  engine::TraceEvent("reward")
      .Str("kind", kind)
      .Int("amount", amount)
      .Int("balance", PlayerPrefsController::GetCurrency());
}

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

void RewardedAdButton::OnDisable() {
  platform::Advertising::Get().RemoveListener(this);
  awaitingVideo_ = false;
}

void RewardedAdButton::Click() {
  platform::Advertising& ads = platform::Advertising::Get();
  // A tap while a video runs (this button's or another's) is no request for a second one.
  if (awaitingVideo_ || ads.IsShowing()) return;
  if (ads.IsReady(kPlacement)) {
    awaitingVideo_ = true;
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
  // Another button's video, another placement, or a second report of one already heard.
  if (!awaitingVideo_ || placementId != kPlacement) return;
  awaitingVideo_ = false;
  SetReviveVideoShowing(false);
  if (result != platform::ShowResult::Finished) return;
  switch (rewardtype) {
    case RewardType::Coins: Add10Coins(); break;
    case RewardType::Continue: ContinueTheRun(); break;
  }
}

// Only a run that still waits on its revive offer can be continued: one that has ended since
// stays ended.
void RewardedAdButton::ContinueTheRun() {
  IngameManager* level = IngameManager::Instance();
  if (!level || level->IngameState() != Kelvaro::IngameState::Ingame_Revive) {
    engine::log::Warn("rewarded video: a continue was earned with no revive offer waiting; none given");
    return;
  }
  level->SetContinueGame();
  TraceReward("continue", 1);
  ShowToast("Congrats! Continue Game.");
}

void RewardedAdButton::Add10Coins() {
  // The credit is written (and durable) before anything tells the player about it.
  PlayerPrefsController::CreditCurrency(kRewardCoins);
  TraceReward("coins", kRewardCoins);
  EventManager::GetInstance()->CallCoinAmountChange();
  ShowToast("You have received 10 coins");
}
