#include "game/scenes/interface_scene.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "game/ball/character_models.h"
#include "game/scenes/interface_parts.h"
#include "game/screens/centred_row.h"
#include "game/screens/ingame_views.h"
#include "game/screens/panel_pop_in.h"
#include "game/screens/screen_trace.h"
#include "game/screens/ui_theme.h"
#include "game/screens/view_manager.h"
#include "game/services/demo_vibration.h"
#include "game/services/rewarded_ad_button.h"
#include "game/services/share_manager.h"
#include "game/services/share_screen_shot.h"
#include "game/services/shop_frame.h"
#include "platform/system_sheets.h"

namespace game {
namespace parts {
namespace {

namespace theme = game::theme;

constexpr float kVeilFadeSeconds = 0.2f;
// The title band of a card, and the close button overlapping its corner.
constexpr float kCardHeaderHeight = 190.0f;
constexpr float kCloseButtonSize = 120.0f;
constexpr float kCloseButtonInset = 28.0f;
// The least space between a card's title and its close button.
constexpr float kTitleGap = 36.0f;
constexpr float kSlashThickness = 10.0f;
constexpr float kSlashAngle = 45.0f;
constexpr float kCoinIconSize = 70.0f;
constexpr float kCoinGap = 24.0f;

}  // namespace

engine::Node* ScreenRoot(engine::Node* canvas, std::string name) {
  engine::Node* n = theme::Fill(canvas, std::move(name))->node();
  n->AddComponent<ScreenTrace>();
  n->SetActive(false);
  return n;
}

engine::Node* OverlayRoot(engine::Node* canvas, std::string name) {
  engine::Node* n = ScreenRoot(canvas, std::move(name));
  auto* veil = n->AddComponent<engine::UiImage>();
  veil->SetColor(theme::kDim);
  auto* fade = n->AddComponent<engine::Animator>();
  engine::BoolClip clip;
  clip.parameter = PanelPopIn::kParameter;
  clip.whenFalse = engine::AnimatorPose{0.0f, glm::vec3(1.0f)};
  clip.whenTrue = engine::AnimatorPose{1.0f, glm::vec3(1.0f)};
  clip.seconds = kVeilFadeSeconds;
  fade->AddClip(clip);
  n->AddComponent<PanelPopIn>();
  return n;
}

engine::Node* Card(engine::Node* overlay, glm::vec2 size, std::string_view title) {
  engine::UiImage* body = theme::Panel(overlay, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, size, theme::kPanel);
  engine::Node* card = body->node();
  card->AddComponent<engine::Animator>()->AddClip(engine::BoolClip::ShowHide(PanelPopIn::kParameter));
  engine::UiImage* header = theme::Panel(card, "Header", {0.5f, 1.0f}, {0.0f, -kCardHeaderHeight * 0.5f},
                                         {size.x, kCardHeaderHeight}, theme::kPanelHeader);
  header->SetRaycastTarget(false);
  // The title keeps a clear gap from the close button: a long one is drawn smaller rather
  // than run up against it.
  const float room = size.x - 2.0f * (kCloseButtonSize + kCloseButtonInset + kTitleGap);
  engine::Text* text = theme::Label(header->node(), "Title", title, theme::kHeadingSize, {0.5f, 0.5f},
                                    {0.0f, 0.0f}, {room, kCardHeaderHeight});
  text->SetShrinkToFit(true);
  return card;
}

engine::Button* CloseButton(engine::Node* card) {
  const float offset = kCloseButtonSize * 0.5f + kCloseButtonInset;
  return theme::IconButton(card, "Close", theme::icon::kClose, {1.0f, 1.0f},
                           {-offset, -kCardHeaderHeight * 0.5f}, theme::kPrimary, kCloseButtonSize);
}

void Slash(engine::Node* parent, float length, const glm::vec4& color) {
  engine::RectTransform* bar =
      theme::Box(parent, "Slash", {0.5f, 0.5f}, {0.0f, 0.0f}, {kSlashThickness, length});
  bar->node()->SetLocalEulerAngles({0.0f, 0.0f, kSlashAngle});
  auto* image = bar->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetPixelsPerUnitMultiplier(0.2f);
  image->SetColor(color);
  image->SetRaycastTarget(false);
}

engine::Text* CoinBalance(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position) {
  engine::RectTransform* row =
      theme::Box(parent, std::move(name), anchor, position, {420.0f, kCoinIconSize * 1.4f});
  engine::Node* n = row->node();
  // The coin and its star move as one, so the row keeps them together and centred with the
  // amount whatever its length.
  engine::RectTransform* coin =
      theme::Box(n, "CoinIcon", {0.5f, 0.5f}, {0.0f, 0.0f}, {kCoinIconSize, kCoinIconSize});
  theme::Icon(coin->node(), "Coin", theme::icon::kCircle, kCoinIconSize, {0.5f, 0.5f}, {0.0f, 0.0f},
              theme::kGold);
  theme::Icon(coin->node(), "CoinStar", theme::icon::kStar, kCoinIconSize * 0.5f, {0.5f, 0.5f}, {0.0f, 0.0f},
              glm::vec4(1.0f, 0.93f, 0.62f, 1.0f));
  engine::Text* amount = theme::Label(n, "Amount", "0", theme::kHeadingSize, {0.5f, 0.5f}, {0.0f, 0.0f},
                                      {300.0f, kCoinIconSize * 1.4f}, theme::kInk, /*outlined=*/false);
  amount->SetAlignment(engine::TextAnchor::MiddleLeft);
  auto* centred = n->AddComponent<CentredRow>();
  centred->icon = coin;
  centred->label = amount;
  centred->gap = kCoinGap;
  return amount;
}

}  // namespace parts

namespace {

// The revive offer's video button continues the run when its video has been watched.
void WireReviveVideo(engine::Node* canvas) {
  engine::Node* video = canvas->Find("Ingame/Revive/Video");
  auto* button = video ? video->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    engine::log::Error("interface: the revive view has no video button at Ingame/Revive/Video");
    return;
  }
  auto* reward = video->AddComponent<RewardedAdButton>();
  reward->rewardtype = RewardedAdButton::RewardType::Continue;
  reward->videoAdBtn = button;
  button->AddListener([reward] { reward->Click(); });
}

// The sharing components live on the canvas, which is always active, so a share under way
// is never cut short by the screen that started it being hidden.
void BuildSharing(engine::Node* canvas, const Settings& settings) {
  auto* share = canvas->AddComponent<Durnwick::ShareManager>();
  share->UseSettings(settings);
  auto* screenShot = canvas->AddComponent<ShareScreenShot>();
  screenShot->storeLink = settings.store.link;

  // `replace`: the share operation plays the click itself, so the view's own click-only
  // handler would make one press click twice.
  auto bind = [canvas](const char* path, std::function<void()> action, bool replace = false) {
    engine::Node* n = canvas->Find(path);
    auto* button = n ? n->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      engine::log::Error("interface: no share button at {}", path);
      return;
    }
    if (replace) button->RemoveAllListeners();
    button->AddListener(std::move(action));
  };
  bind("Home/Shares/NativeShare", [share] { share->CreateScreenshotAndShare(); });
  bind("Home/Shares/TwitterShare", [share] { share->TwitterShare(); });
  bind("Home/Shares/FacebookShare", [share] { share->FacebookShare(); });
  bind(
      "Ingame/End/Share", [screenShot] { screenShot->ShareScreen(); }, /*replace=*/true);
}

constexpr const char* kBallShader = "Custom/self-illumni-spec";
constexpr const char* kTrailShader = "Particles/Alpha";

}  // namespace

ViewManager* BuildInterface(engine::World& world, const Settings& settings) {
  engine::Node* canvas = world.CreateNode(kCanvasName);
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::EventSystem>();
  auto* group = canvas->AddComponent<engine::CanvasGroup>();
  auto* director = canvas->AddComponent<ViewManager>();
  director->interfaceGroup = group;
  director->vibration = canvas->AddComponent<DemoVibration>();
  director->adsSettings = settings.ads;

  // Draw order, bottom to top: the scene's own screens, then the shops and panels that open
  // over them, the loading view over everything it replaces, the toast over all.
  director->homeViewControl = parts::BuildHome(canvas, settings.store.packageId);
  director->ingameViewControl = BuildIngameViews(canvas);
  WireReviveVideo(canvas);
  director->characterShop = parts::BuildCharacterShop(canvas);
  director->setting = parts::BuildSettings(canvas);
  director->pause = parts::BuildPause(canvas);
  director->tutorial = parts::BuildTutorial(canvas);
  director->coinshop = parts::BuildCoinShop(canvas);
  director->loadingViewControl = parts::BuildLoading(canvas);
  director->toast = parts::BuildToast(canvas);
  BuildSharing(canvas, settings);
  // The system's sheets (sign-in, the services' screens, sharing) open over everything above.
  canvas->AddComponent<platform::SystemSheetLayer>(theme::DisplayFont());

  director->look.playerColor = CharacterModels::Palette();
  director->look.playerMat = engine::Material::Create(kBallShader);
  director->look.playerMat->SetName("PlayerMaterial");
  director->look.playerMat->SetColor(director->look.playerColor.front());
  director->look.playerTrailMat = engine::Material::Create(kTrailShader);
  director->look.playerTrailMat->SetName("PlayerTrailMaterial");
  director->look.playerTrailMat->SetColor("_EmissionColor", director->look.playerColor.front());
  director->characterShop->buildStage = [material = director->look.playerMat](ShopFrame& shop) {
    parts::BuildShopStage(shop, material);
  };
  return director;
}

}  // namespace game
