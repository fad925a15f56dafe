#pragma once
// ShopFrame: the character shop panel of the home screen. The player pages sideways through
// the balls, one page per character (the SnapScrollRect over the panel's scroll view), and the
// one action button under the pages selects an owned ball or buys a locked one with coins.
// A purchase pays, unlocks and selects in one durable write, so a kill can never take the
// coins without the ball. Part of the persistent interface; shown and hidden by the director
// (OnCharacterShopOpen, OnCharacterShopClosed); tells the others through the hub
// (OnChangeCharacter, then OnChangeCoinAmt; OnCoinShop when coins are short).
#include <array>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/sprite.h"

namespace engine {
class Button;
class Node;
class ScrollRect;
class SnapScrollRect;
class Text;
class UiImage;
}  // namespace engine

class ShopFrame : public engine::Behaviour<ShopFrame> {
 public:
  // The coin price by character; characters past the end cost the last entry.
  static constexpr std::array<int, 10> PRICES{0, 0, 50, 50, 50, 100, 100, 100, 100, 100};
  // The label's sizes for an owned and a locked character, before fontScale.
  static constexpr float kOwnedFontSize = 30.0f;
  static constexpr float kPriceFontSize = 36.0f;
  static constexpr float kFirstOpenWait = 0.05f;
  static constexpr float kToastSeconds = 2.0f;
  static constexpr const char* kNotEnoughCoins = "Not enough coins !";
  // The name of a page's child that shows the character's unlocked art.
  static constexpr const char* kUnlockedArt = "Image";

  // A background of the action button: the sprite and the colour it is drawn in.
  struct ButtonFace {
    engine::Sprite sprite;
    glm::vec4 color{1.0f};
  };

  // ---- authored ----
  engine::SnapScrollRect* snapScrollRect = nullptr;
  engine::ScrollRect* scrollRect = nullptr;
  engine::Button* button = nullptr;
  // The button's background, which takes selectSprite or buySprite.
  engine::UiImage* buttonImage = nullptr;
  engine::Text* buttonText = nullptr;
  engine::Node* btnCoinIcon = nullptr;
  ButtonFace selectSprite;
  ButtonFace buySprite;
  engine::Text* coinAmt = nullptr;
  // The page window's picture of the 3D looks (ShopStage, shown and hidden with the panel, so
  // the looks cost nothing while the shop is closed).
  engine::UiImage* ballImage = nullptr;
  float timeToWait = kFirstOpenWait;
  // Canvas units per label size unit: the interface's canvas is larger than the one the label
  // sizes were chosen for.
  float fontScale = 1.0f;
  // The screens' UI click and the toast (the director's), handed in by the interface so the
  // shop does not reach up into the screens.
  std::function<void()> clickSound;
  std::function<void(std::string_view message, float seconds)> showToast;
  // Builds the stage of 3D looks behind ballImage. Home does not show it, so it is built once,
  // after the first Home frame or at the first opening, whichever comes first (BuildStage).
  std::function<void(ShopFrame&)> buildStage;

  static int Price(int index);
  // Characters 0 and 1 come with the game; the others once "unlocked_type_<i>" is set.
  static bool IsOwned(int index);

  // Runs buildStage once; later calls do nothing.
  void BuildStage();

  // The action button.
  void SelectTypeClick();
  void OpenCoinShop();
  void Close();
  // Hub handler: the balance label follows the balance.
  void ChangeCoinAmt();
  // The pager's handler: the button describes the page shown.
  void OnPageChanged(int index);
  void UpdateButton(int index);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Routine Enabling();
  // The page's "shop" trace line, once per page shown.
  void TracePage(int index);
  engine::Node* Page(int index) const;

  int tracedPage_ = -1;
  bool tracedOwned_ = false;
};
