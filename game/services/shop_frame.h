#pragma once
// ShopFrame: the character shop panel of the home screen. For now it is the panel the
// director opens and closes — the title, the coin balance, the way to the coin shop and the
// close button; the paged character list with buying and selecting comes with the shop's own
// work. Part of the persistent interface; shown and hidden by the director
// (OnCharacterShopOpen, OnCharacterShopClosed).
#include "engine/core/component.h"

namespace engine {
class Text;
}

class ShopFrame : public engine::Behaviour<ShopFrame> {
 public:
  // ---- authored ----
  engine::Text* coinAmt = nullptr;

  void OpenCoinShop();
  void Close();
  // Hub handler: the balance label follows the balance.
  void ChangeCoinAmt();

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;
};
