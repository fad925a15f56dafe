#include "game/screens/revive_view_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/view_manager.h"
#include "game/services/rewarded_ad_button.h"

namespace {

constexpr std::string_view kCurrencyKey = "currency";

int Balance() { return PlayerPrefsController::GetCurrency(); }

}  // namespace

void ReviveViewController::RemapReferences(const engine::Remap& remap) {
  reviveCountTxt = remap(reviveCountTxt);
  coinAmtText = remap(coinAmtText);
  reviveCountRing = remap(reviveCountRing);
}

void ReviveViewController::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnChangeCoinAmt.Add<&ReviveViewController::UpdateCoinAmountText>(this);
  hub->OnCoinShop.Add<&ReviveViewController::CoinShopOpened>(this);
  hub->OnCoinShopClosed.Add<&ReviveViewController::CoinShopClosed>(this);
  RewardedAdButton::ContinueVideoShowing.Add<&ReviveViewController::OnContinueVideoShowing>(this);
}

void ReviveViewController::OnDisable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnChangeCoinAmt.Remove<&ReviveViewController::UpdateCoinAmountText>(this);
  hub->OnCoinShop.Remove<&ReviveViewController::CoinShopOpened>(this);
  hub->OnCoinShopClosed.Remove<&ReviveViewController::CoinShopClosed>(this);
  RewardedAdButton::ContinueVideoShowing.Remove<&ReviveViewController::OnContinueVideoShowing>(this);
  // A fresh offer starts with nothing holding its countdown.
  coinShopOpen_ = false;
  videoShowing_ = false;
}

void ReviveViewController::OnShow() {
  EventManager::GetInstance()->CallCoinAmountChange();
  StopRoutine(countdown_);
  const IngameManager* level = IngameManager::Instance();
  const float waitTime = level ? level->ReviveWaitTime() : 0.0f;
  countdown_ = StartRoutine(CRReviveCountDown(waitTime));
}

void ReviveViewController::UpdateCoinAmountText() {
  if (coinAmtText) coinAmtText->SetText(std::to_string(Balance()));
}

void ReviveViewController::ContinueWithStars() {
  IngameManager* level = IngameManager::Instance();
  if (!level || level->IngameState() != Kelvaro::IngameState::Ingame_Revive) {
    // Nothing to continue: coins paid now would bring back a run that has ended.
    engine::log::Warn("revive: continue asked for with no revive offer waiting; nothing paid");
    return;
  }
  const int balance = Balance();
  if (balance < kContinueCost) {
    EventManager::GetInstance()->CallCoinShop();
    return;
  }
  // Written straight to the store, with no balance event: the offer closes at once, and the
  // next coin display to be shown reads the store itself.
  const int left = balance - kContinueCost;
  engine::Prefs::SetInt(kCurrencyKey, left);
  if (coinAmtText) coinAmtText->SetText(std::to_string(left));
  level->SetContinueGame();
}

void ReviveViewController::CloseReviveViewBtn() {
  if (ViewManager* director = ViewManager::Instance()) director->PlayClickButtonSound();
  IngameManager* level = IngameManager::Instance();
  if (!level) {
    engine::log::Warn("revive: gave up with no level running");
    return;
  }
  level->GameOver();
}

void ReviveViewController::SetVideoShowing(bool showing) { videoShowing_ = showing; }

void ReviveViewController::OnContinueVideoShowing(RewardedAdButton& button, bool showing) {
  for (engine::Node* n = button.node(); n; n = n->parent()) {
    if (auto* offer = n->GetComponent<ReviveViewController>()) {
      if (offer == this) SetVideoShowing(showing);
      return;
    }
  }
}

void ReviveViewController::OnApplicationPause(bool paused) { inBackground_ = paused; }

void ReviveViewController::CoinShopOpened() { coinShopOpen_ = true; }

void ReviveViewController::CoinShopClosed() { coinShopOpen_ = false; }

void ReviveViewController::ShowSecondsLeft() {
  // Whole seconds, rounded up: the number reads 5 for the whole first second and the run ends
  // as it would turn 0, so it never shows 0 (the end view takes half a second to follow).
  const int shown = std::max(1, static_cast<int>(std::ceil(secondsLeft_)));
  if (reviveCountTxt) reviveCountTxt->SetText(std::to_string(shown));
  if (reviveCountRing) reviveCountRing->SetFillAmount(waitTime_ > 0.0f ? secondsLeft_ / waitTime_ : 0.0f);
}

engine::Routine ReviveViewController::CRReviveCountDown(float waitTime) {
  waitTime_ = waitTime;
  secondsLeft_ = waitTime;
  // No time set means no limit: the offer waits for the player.
  if (waitTime <= 0.0f) {
    if (reviveCountTxt) reviveCountTxt->SetText("");
    if (reviveCountRing) reviveCountRing->SetFillAmount(1.0f);
    co_return;
  }
  ShowSecondsLeft();
  while (secondsLeft_ > 0.0f) {
    co_await engine::NextFrame{};
    const IngameManager* level = IngameManager::Instance();
    // The player answered (continue or give up): the offer's time no longer runs.
    if (!level || level->IngameState() != Kelvaro::IngameState::Ingame_Revive) co_return;
    if (countdownHeld()) continue;
    secondsLeft_ -= engine::Time::deltaTime();
    if (secondsLeft_ < 0.0f) secondsLeft_ = 0.0f;
    ShowSecondsLeft();
  }
  IngameManager* level = IngameManager::Instance();
  if (level) level->GameOver();
}
