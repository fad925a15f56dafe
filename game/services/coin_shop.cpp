/*
 * Keeps the balance label in step with the saved balance while the panel is enabled, and decides
 * at each enabling whether the video button is offered. Closing is only announced to the hub;
 * nothing here hides the panel.
 */
#include "game/services/coin_shop.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"

void CoinShop::RemapReferences(const engine::Remap& remap) {
  coinAmt = remap(coinAmt);
  videoAdButton = remap(videoAdButton);
}

void CoinShop::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnChangeCoinAmt.Add<&CoinShop::ChangeCoinAmt>(this);
  DoShowVideoAdButton();
  // Comes after the subscription so that the panel's own handler fills the label now: changes
  // announced while it was disabled were not heard.
  hub->CallCoinAmountChange();
}

void CoinShop::OnDisable() {
  EventManager::GetInstance()->OnChangeCoinAmt.Remove<&CoinShop::ChangeCoinAmt>(this);
}

void CoinShop::CloseButton() { EventManager::GetInstance()->CallCoinShopClosed(); }

void CoinShop::ChangeCoinAmt() {
  if (coinAmt) coinAmt->SetText(std::to_string(PlayerPrefsController::GetCurrency()));
}

// During a revive offer a finished video must only continue the run, never also pay coins.
void CoinShop::DoShowVideoAdButton() {
  if (!videoAdButton) return;
  const IngameManager* level = IngameManager::Instance();
  const bool reviving = level && level->IngameState() == Kelvaro::IngameState::Ingame_Revive;
  videoAdButton->SetActive(!reviving);
}
