/*
 * Keeps one action button in step with the page the pager shows. Page changes reach UpdateButton,
 * which reads ownership and selection afresh instead of caching them. A click in SelectTypeClick
 * changes the saved data first, then redraws the button, then tells the hub, so listeners find the
 * new state in place. The frame itself listens to the hub for the coin balance, and only while
 * enabled.
 */
#include "game/services/shop_frame.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/trace.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/snap_scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"

void ShopFrame::RemapReferences(const engine::Remap& remap) {
  snapScrollRect = remap(snapScrollRect);
  scrollRect = remap(scrollRect);
  button = remap(button);
  buttonImage = remap(buttonImage);
  buttonText = remap(buttonText);
  btnCoinIcon = remap(btnCoinIcon);
  coinAmt = remap(coinAmt);
  ballImage = remap(ballImage);
}

// Clamps to both ends of the table: -2 costs the first entry, and 12 becomes index 9 and costs
// 100. The negative test comes before the cast, which would turn -2 into a huge index.
int ShopFrame::Price(int index) {
  if (index < 0) return PRICES.front();
  return PRICES[std::min(static_cast<std::size_t>(index), PRICES.size() - 1)];
}

bool ShopFrame::IsOwned(int index) { return PlayerPrefsController::IsPlayerUnlock(index); }

engine::Node* ShopFrame::Page(int index) const {
  const engine::RectTransform* content = scrollRect ? scrollRect->content() : nullptr;
  if (!content || index < 0 || static_cast<std::size_t>(index) >= content->node()->childCount())
    return nullptr;
  return content->node()->child(static_cast<std::size_t>(index));
}

void ShopFrame::OnEnable() {
  EventManager* hub = EventManager::GetInstance();
  hub->OnChangeCoinAmt.Add<&ShopFrame::ChangeCoinAmt>(this);
  // Raised after subscribing, so the balance label is filled at once instead of waiting for the
  // next change.
  hub->CallCoinAmountChange();
  // No page has index -1, so the first page of an opening is traced even if it was also the last
  // one traced before.
  tracedPage_ = -1;
  StartRoutine(Enabling());
}

void ShopFrame::Start() {
  if (!snapScrollRect) return;
  snapScrollRect->onPageChanged().Add<&ShopFrame::OnPageChanged>(this);
  snapScrollRect->SetPage(CharacterModels::Selected());
}

void ShopFrame::OnDisable() {
  if (snapScrollRect) snapScrollRect->onPageChanged().Remove<&ShopFrame::OnPageChanged>(this);
  EventManager::GetInstance()->OnChangeCoinAmt.Remove<&ShopFrame::ChangeCoinAmt>(this);
}

engine::Routine ShopFrame::Enabling() {
  co_await engine::WaitSeconds{timeToWait};
  // Only the first opening that gets this far waits; later ones use zero seconds.
  timeToWait = 0.0f;
  if (!snapScrollRect) co_return;
  // A second registration beside the one from Start: the handler gives the same result
  // however often it runs, and hiding takes one away again.
  snapScrollRect->onPageChanged().Add<&ShopFrame::OnPageChanged>(this);
  snapScrollRect->SetPage(CharacterModels::Selected());
}

void ShopFrame::BuildStage() {
  if (!buildStage) return;
  // Taken first: the build may look at this frame, and must never run twice.
  const std::function<void(ShopFrame&)> build = std::move(buildStage);
  // A moved-from std::function may still hold something, so it is cleared by hand; a nested
  // BuildStage call then returns at the check above.
  buildStage = nullptr;
  build(*this);
}

void ShopFrame::OpenCoinShop() { EventManager::GetInstance()->CallCoinShop(); }

void ShopFrame::Close() { EventManager::GetInstance()->CallCharacterShopClosed(); }

void ShopFrame::ChangeCoinAmt() {
  if (coinAmt) coinAmt->SetText(std::to_string(PlayerPrefsController::GetCurrency()));
}

void ShopFrame::OnPageChanged(int index) { UpdateButton(index); }

// A locked page 3 reads "50" at the price size with the coin icon; an owned one reads "SELECT" or
// "SELECTED" without it. Only the selected page disables the button, so a locked ball can be
// pressed even when coins are short, which leads to the coin shop.
void ShopFrame::UpdateButton(int index) {
  const bool owned = IsOwned(index);
  const bool selected = index == CharacterModels::Selected();
  if (buttonText) {
    buttonText->SetFontSize((owned ? kOwnedFontSize : kPriceFontSize) * fontScale);
    buttonText->SetText(owned ? (selected ? "SELECTED" : "SELECT") : std::to_string(Price(index)));
  }
  if (buttonImage) {
    const ButtonFace& face = owned ? selectSprite : buySprite;
    buttonImage->SetSprite(face.sprite);
    buttonImage->SetColor(face.color);
  }
  if (button) button->SetInteractable(!selected);
  if (btnCoinIcon) btnCoinIcon->SetActive(!owned);
  TracePage(index);
}

// Compares with the last line traced, so repeated updates stay quiet while a purchase, which
// changes ownership on the same page, is traced again.
void ShopFrame::TracePage(int index) {
  const bool owned = IsOwned(index);
  if (index == tracedPage_ && owned == tracedOwned_) return;
  tracedPage_ = index;
  tracedOwned_ = owned;
  engine::TraceEvent("shop").Int("page", index).Bool("owned", owned).Int("price", owned ? 0 : Price(index));
}

void ShopFrame::SelectTypeClick() {
  if (clickSound) clickSound();
  const int index = snapScrollRect ? snapScrollRect->index : 0;
  EventManager* hub = EventManager::GetInstance();
  if (IsOwned(index)) {
    PlayerPrefsController::SetPlayerType(index);
    UpdateButton(index);
    hub->CallChangeCharacter();
    return;
  }
  const int price = Price(index);
  if (PlayerPrefsController::GetCurrency() < price) {
    hub->CallCoinShop();
    if (showToast) showToast(kNotEnoughCoins, kToastSeconds);
    return;
  }
  // Paid, unlocked and selected together: a kill in between must never cost coins for nothing.
  if (!PlayerPrefsController::BuyPlayer(index, price)) {
    engine::log::Error("character shop: the purchase of character {} could not be saved; nothing was taken",
                       index);
    return;
  }
  engine::TraceEvent("purchase")
      .Int("index", index)
      .Int("price", price)
      .Int("balance", PlayerPrefsController::GetCurrency());
  // Showing the art child also enables a ShopLookArt on it, which gives the 3D look its own
  // materials.
  if (engine::Node* page = Page(index))
    if (engine::Node* art = page->Find(kUnlockedArt)) art->SetActive(true);
  UpdateButton(index);
  hub->CallChangeCharacter();
  hub->CallCoinAmountChange();
}
