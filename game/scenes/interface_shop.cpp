// The character shop of the persistent interface: a card with the balance, a page window that
// pages through every ball (one page per look, each with its name, a lock while locked and
// its art), page arrows and dots, the one action button and the way to the coin shop; and
// the 3D row of looks that the page window shows through a render target.
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/snap_scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "game/ball/character_models.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/scenes/interface_parts.h"
#include "game/screens/toast.h"
#include "game/screens/ui_theme.h"
#include "game/screens/view_manager.h"
#include "game/services/shop_frame.h"
#include "game/services/shop_stage.h"

namespace game::parts {
namespace {

namespace theme = game::theme;
namespace icon = game::theme::icon;

constexpr glm::vec2 kCard{900.0f, 1500.0f};
constexpr float kBalanceY = 495.0f;
// The page window, where the pages scroll and the looks turn.
constexpr glm::vec2 kWindow{760.0f, 700.0f};
constexpr float kWindowY = 70.0f;
constexpr glm::vec4 kWindowColor{0.90f, 0.91f, 0.99f, 1.0f};
constexpr float kNameY = 290.0f;
constexpr float kLockSize = 150.0f;
constexpr glm::vec4 kLockColor{1.0f, 1.0f, 1.0f, 0.95f};
constexpr float kArrowSize = 110.0f;
constexpr float kArrowX = kWindow.x * 0.5f - kArrowSize * 0.5f - 12.0f;
constexpr float kDotsY = -315.0f;
constexpr float kDotSize = 22.0f;
constexpr float kDotPitch = 40.0f;
constexpr glm::vec4 kDotColor{0.36f, 0.42f, 0.96f, 1.0f};
constexpr float kActionY = -450.0f;
constexpr float kGetCoinsY = -640.0f;
constexpr float kButtonWidth = 560.0f;
constexpr float kLabelScale = 2.0f;
// The coin sits left of the price.
constexpr float kCoinX = 90.0f;
// A slow snap feels like a drag that never lets go; this one settles in about a second.
constexpr float kSnapElasticity = 0.8f;

// ---- the 3D row ----
// The render target is about as many pixels as the window has on a phone held upright.
constexpr int kTargetHeight = 480;
constexpr float kBallRadius = 0.45f;
// The ball fills this share of the window's height.
constexpr float kBallShare = 0.5f;
constexpr float kFieldOfView = 30.0f;
// The camera looks down on the balls a little, as the game's camera does.
constexpr float kCameraPitch = 15.0f;
constexpr glm::vec4 kSilhouetteColor{0.16f, 0.17f, 0.30f, 1.0f};
// Seen through the window's own colour: the render target is cleared to clear.
constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

engine::Node* Page(engine::Node* content, int index) {
  engine::RectTransform* page = theme::Box(content, "Page" + std::to_string(index), {0.0f, 0.5f},
                                           {kWindow.x * (static_cast<float>(index) + 0.5f), 0.0f}, kWindow);
  engine::Node* n = page->node();
  theme::Label(n, "Name", CharacterModels::Name(index), theme::kBodySize, {0.5f, 0.5f}, {0.0f, kNameY},
               {kWindow.x - 2.0f * kArrowSize, 100.0f}, theme::kInk, /*outlined=*/false);
  engine::RectTransform* lock = theme::Box(n, "Locked", {0.5f, 0.5f}, {0.0f, -10.0f}, {kLockSize, kLockSize});
  theme::Icon(lock->node(), "Lock", icon::kLock, kLockSize * 0.6f, {0.5f, 0.5f}, {0.0f, 0.0f}, kLockColor);
  // The unlocked art: shown, it draws the look in its own colours and hides the lock. Its
  // first state comes from the stored unlocks, as nothing in the shop sets it for balls bought
  // in an earlier run.
  engine::Node* art = theme::Box(n, ShopFrame::kUnlockedArt, {0.5f, 0.5f}, {0.0f, 0.0f}, kWindow)->node();
  auto* look = art->AddComponent<ShopLookArt>();
  look->lockedBadge = lock->node();
  art->SetActive(ShopFrame::IsOwned(index));
  return n;
}

}  // namespace

ShopFrame* BuildCharacterShop(engine::Node* canvas) {
  engine::Node* root = OverlayRoot(canvas, "CharacterShop");
  auto* shop = root->AddComponent<ShopFrame>();
  engine::Node* card = Card(root, kCard, "CHARACTERS");
  CloseButton(card)->AddListener([shop] { shop->Close(); });
  shop->coinAmt = CoinBalance(card, "Balance", {0.5f, 0.5f}, {0.0f, kBalanceY});

  // The window: its own panel takes the drags, the render target shows the looks over it and
  // the pages (names, locks) scroll on top.
  engine::UiImage* window =
      theme::Panel(card, "Window", {0.5f, 0.5f}, {0.0f, kWindowY}, kWindow, kWindowColor);
  engine::Node* w = window->node();
  w->AddComponent<engine::RectMask>();
  engine::RectTransform* balls = theme::Fill(w, "Balls");
  auto* ballImage = balls->node()->AddComponent<engine::UiImage>();
  ballImage->SetRaycastTarget(false);
  auto* scroll = w->AddComponent<engine::ScrollRect>();
  scroll->SetVertical(false);
  scroll->SetElasticity(kSnapElasticity);
  engine::RectTransform* content = engine::RectTransform::Create(w, "Content");
  content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  content->SetPivot({0.0f, 0.5f});
  content->SetSizeDelta({kWindow.x * static_cast<float>(CharacterModels::kCount), 0.0f});
  for (int i = 0; i < CharacterModels::kCount; ++i) Page(content->node(), i);
  scroll->SetContent(content);
  shop->scrollRect = scroll;

  // Pages are counted when the pager wakes: it comes after them.
  auto* snap = w->AddComponent<engine::SnapScrollRect>();
  snap->clickSound = [] {
    if (ViewManager* director = ViewManager::Instance()) director->PlayClickButtonSound();
  };
  shop->clickSound = snap->clickSound;
  shop->showToast = [](std::string_view message, float seconds) {
    if (ViewManager* director = ViewManager::Instance())
      if (director->toast) director->toast->ShowMessage(message, seconds);
  };
  shop->snapScrollRect = snap;
  theme::IconButton(card, "Previous", icon::kChevronLeft, {0.5f, 0.5f}, {-kArrowX, kWindowY},
                    theme::kSecondary, kArrowSize)
      ->AddListener([snap] { snap->PreviousPage(); });
  theme::IconButton(card, "Next", icon::kChevronRight, {0.5f, 0.5f}, {kArrowX, kWindowY}, theme::kSecondary,
                    kArrowSize)
      ->AddListener([snap] { snap->NextPage(); });

  engine::RectTransform* dots = theme::Box(card, "Dots", {0.5f, 0.5f}, {0.0f, kDotsY},
                                           {kDotPitch * CharacterModels::kCount, kDotSize * 2.0f});
  const float firstDot = -kDotPitch * 0.5f * static_cast<float>(CharacterModels::kCount - 1);
  for (int i = 0; i < CharacterModels::kCount; ++i) {
    const glm::vec2 at{firstDot + kDotPitch * static_cast<float>(i), 0.0f};
    auto* ring = theme::Box(dots->node(), "Dot" + std::to_string(i), {0.5f, 0.5f}, at, glm::vec2(kDotSize))
                     ->node()
                     ->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
    ring->SetColor(theme::kMuted);
    ring->SetRaycastTarget(false);
    auto* current =
        theme::Box(ring->node(), "Current", {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(kDotSize * 1.4f))
            ->node()
            ->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
    current->SetColor(kDotColor);
    current->SetRaycastTarget(false);
    snap->indicators.push_back(current->node());
  }

  engine::Button* action =
      theme::PillButton(card, "Select", "SELECT", {0.5f, 0.5f}, {0.0f, kActionY}, kButtonWidth, theme::kGood);
  action->AddListener([shop] { shop->SelectTypeClick(); });
  shop->button = action;
  shop->buttonImage = action->node()->GetComponent<engine::UiImage>();
  shop->buttonText = action->node()->Find("Caption")->GetComponent<engine::Text>();
  shop->selectSprite = {shop->buttonImage->sprite(), theme::kGood};
  shop->buySprite = {shop->buttonImage->sprite(), theme::kPrimary};
  // The interface's canvas is about twice the size the label's sizes were chosen for.
  shop->fontScale = kLabelScale;
  engine::RectTransform* coin =
      theme::Box(action->node(), "Coin", {0.5f, 0.5f}, {-kCoinX, 0.0f}, glm::vec2(theme::kIconSize));
  theme::Icon(coin->node(), "Body", icon::kCircle, theme::kIconSize, {0.5f, 0.5f}, {0.0f, 0.0f},
              theme::kGold);
  theme::Icon(coin->node(), "Star", icon::kStar, theme::kIconSize * 0.5f, {0.5f, 0.5f}, {0.0f, 0.0f},
              glm::vec4(1.0f, 0.93f, 0.62f, 1.0f));
  shop->btnCoinIcon = coin->node();
  theme::PillButton(card, "GetCoins", "GET COINS", {0.5f, 0.5f}, {0.0f, kGetCoinsY}, kButtonWidth,
                    theme::kGold, icon::kCart)
      ->AddListener([shop] { shop->OpenCoinShop(); });

  shop->ballImage = ballImage;
  return shop;
}

void BuildShopStage(ShopFrame& shop, const std::shared_ptr<engine::Material>& defaultBall) {
  // Under the panel's root, so it lives, shows and hides with the panel; the panel's root
  // keeps an identity transform, so the row stands where it is put.
  engine::Node* root = shop.node()->AddChild("ShopStage");
  root->SetLocalPosition(ShopStage::kOrigin);
  auto* stage = root->AddComponent<ShopStage>();
  stage->scroll = shop.scrollRect;

  // The camera sees one page of the row: the window's shape, with the ball at kBallShare of
  // its height; the looks stand one seen width apart.
  const float aspect = kWindow.x / kWindow.y;
  const float seenHeight = 2.0f * kBallRadius / kBallShare;
  const float distance = seenHeight * 0.5f / std::tan(glm::radians(kFieldOfView * 0.5f));
  stage->spacing = seenHeight * aspect;

  engine::Node* eye = root->AddChild("Camera");
  const float pitch = glm::radians(kCameraPitch);
  eye->SetLocalPosition({0.0f, distance * std::sin(pitch), -distance * std::cos(pitch)});
  eye->SetLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->fieldOfView = kFieldOfView;
  camera->nearClip = distance * 0.5f;
  // Only the row: nothing further than the looks' own depth.
  camera->farClip = distance * 1.5f;
  camera->clearFlags = engine::CameraClear::SolidColor;
  camera->backgroundColor = kClear;
  const int width = static_cast<int>(std::lround(static_cast<float>(kTargetHeight) * aspect));
  // The row lies between half the distance and one and a half times it: 16 bits of depth sort
  // the looks' parts (a planet's ring through its ball) to the same pixels as 24, in half the
  // memory.
  camera->targetTexture = engine::Texture::RenderTarget("ShopLooks", width, kTargetHeight, 16);
  stage->camera = camera;

  if (shop.ballImage) {
    engine::Sprite sprite;
    sprite.texture = camera->targetTexture;
    sprite.uv = {engine::Texture::kRenderTargetUv[0], engine::Texture::kRenderTargetUv[1],
                 engine::Texture::kRenderTargetUv[2], engine::Texture::kRenderTargetUv[3]};
    shop.ballImage->SetSprite(sprite);
  }

  engine::MaterialPtr silhouette = engine::Material::Create("Unlit/Color");
  silhouette->SetName("ShopSilhouette");
  silhouette->SetColor(kSilhouetteColor);
  const engine::Node* pages = shop.scrollRect ? shop.scrollRect->content()->node() : nullptr;
  // The looks themselves are built when the shop first opens.
  stage->lookRadius = kBallRadius;
  stage->defaultBall = defaultBall;
  stage->silhouette = silhouette;
  for (int i = 0; i < CharacterModels::kCount; ++i) {
    engine::Node* slot = root->AddChild(std::string("Look ") + std::string(CharacterModels::Name(i)));
    slot->SetLocalPosition({stage->spacing * static_cast<float>(i), 0.0f, 0.0f});
    stage->looks.push_back(slot);
    engine::Node* art =
        pages ? pages->child(static_cast<std::size_t>(i))->Find(ShopFrame::kUnlockedArt) : nullptr;
    stage->arts.push_back(art ? art->GetComponent<ShopLookArt>() : nullptr);
  }
}

}  // namespace game::parts
