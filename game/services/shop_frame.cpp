#include "game/services/shop_frame.h"

#include <string>

#include "engine/ui/text.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"

void ShopFrame::RemapReferences(const engine::Remap& remap) { coinAmt = remap(coinAmt); }

void ShopFrame::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnChangeCoinAmt.Add<&ShopFrame::ChangeCoinAmt>(this);
  hub->CallCoinAmountChange();
}

void ShopFrame::OnDisable() {
  EventManager::GetInstance()->OnChangeCoinAmt.Remove<&ShopFrame::ChangeCoinAmt>(this);
}

void ShopFrame::OpenCoinShop() { EventManager::GetInstance()->CallCoinShop(); }

void ShopFrame::Close() { EventManager::GetInstance()->CallCharacterShopClosed(); }

void ShopFrame::ChangeCoinAmt() {
  if (coinAmt) coinAmt->SetText(std::to_string(PlayerPrefsController::GetCurrency()));
}
