#pragma once
// CoinShop: the coin shop panel — the balance and a rewarded-video button that earns coins.
// It opens over the character shop on the home screen and over the revive view in the level,
// where it hides its own video button (the revive view has one that continues the run
// instead). The director shows and hides it (OnCoinShop, OnCoinShopClosed); part of the
// persistent interface.
#include "engine/core/component.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class CoinShop : public engine::Behaviour<CoinShop> {
 public:
  // ---- authored ----
  engine::Text* coinAmt = nullptr;
  // Carries the shop's rewarded-video button (reward: coins).
  engine::Node* videoAdButton = nullptr;

  void CloseButton();
  // Hub handler: the balance label follows the balance.
  void ChangeCoinAmt();
  void DoShowVideoAdButton();

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;
};
