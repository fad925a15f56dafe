// The overlays of the persistent interface: settings, pause, tutorial, the coin shop and the
// toast (the character shop has its own file).
#include <string>

#include "engine/core/node.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "game/scenes/interface_parts.h"
#include "game/screens/fps.h"
#include "game/screens/pause_panel.h"
#include "game/screens/safe_area.h"
#include "game/screens/setting_panel.h"
#include "game/screens/toast.h"
#include "game/screens/tutorial_panel.h"
#include "game/screens/ui_theme.h"
#include "game/services/coin_shop.h"
#include "game/services/rewarded_ad_button.h"

namespace game::parts {
namespace {

namespace theme = game::theme;
namespace icon = game::theme::icon;

// Cards are laid out from their centre; the title band takes the top kHeaderShare.
constexpr float kCardWidth = 860.0f;
// A row centred in the 860-wide card leaves a 40-unit margin on each side.
constexpr float kRowWidth = 780.0f;
constexpr float kButtonWidth = 620.0f;

// ---- settings ----
constexpr glm::vec2 kSettingsCard{kCardWidth, 900.0f};
constexpr float kRowHeight = 170.0f;
constexpr float kRowPitch = 200.0f;
// Row centres are measured from the card's centre. The 900-high card has its top at 450 and the
// 190-high title band ends at 260, so the first row, spanning 190 to 20, starts 70 below the band.
// The third is centred at 105 - 2 * 200 = -295 and ends at -380, again 70 from the card's bottom
// edge. A change to the card height, row height or pitch upsets this balance.
constexpr float kFirstRowY = 105.0f;
constexpr float kBadgeSize = 120.0f;
constexpr float kRowPadding = 24.0f;
constexpr glm::vec2 kStatePill{150.0f, 80.0f};
constexpr glm::vec4 kRowColor{0.92f, 0.93f, 0.98f, 1.0f};

// ---- pause ----
constexpr glm::vec2 kPauseCard{kCardWidth, 960.0f};
// Below the title band the card runs from 290 down to -480, with its middle at -95. The three
// buttons land at 125, -95 and -315, so the second sits exactly in that middle.
constexpr float kPauseFirstY = 125.0f;
constexpr float kPausePitch = 220.0f;

// ---- tutorial ----
constexpr glm::vec2 kTutorialCard{kCardWidth, 1080.0f};

// ---- shops ----
constexpr glm::vec2 kShopCard{kCardWidth, 760.0f};

// ---- coin shop ----
constexpr glm::vec4 kStackedVeil{theme::kDim.x, theme::kDim.y, theme::kDim.z, 0.30f};

// ---- toast ----
constexpr float kToastY = -330.0f;
// The frame-rate text sits at the bottom edge, below every screen's lowest control.
constexpr float kFpsTextY = 28.0f;
constexpr float kToastHeight = 140.0f;
constexpr float kToastShowSeconds = 0.3f;
// The hidden banner is also a little smaller, so it grows into place while it fades in.
constexpr float kToastHiddenScale = 0.9f;
// A light face with ink type inside a dark rim: the face keeps the text legible (well over
// 4.5:1), and the rim keeps the banner apart from light skies as the face does from dimmed
// shops and dark bands.
constexpr glm::vec4 kToastRimColor{0.13f, 0.14f, 0.26f, 0.85f};
constexpr glm::vec4 kToastFaceColor = theme::kPanel;
constexpr glm::vec4 kToastTextColor = theme::kInk;
// Width of the rim left showing on every side of the face.
constexpr float kToastRim = 7.0f;

// What SettingRow hands back: the button to attach a listener to, and the parts the panel repaints
// when the setting changes. The nodes themselves stay in the card's tree; this only carries
// pointers to them.
struct SwitchRow {
  engine::Button* button = nullptr;
  SettingSwitchView view;
};

// A settings row: the whole row is the switch; a round badge with the icon on the left, the
// setting's name, and its state in a pill on the right (badge and pill take the face's tint).
SwitchRow SettingRow(engine::Node* card, const char* name, const char* label, float y) {
  engine::UiImage* body =
      theme::Panel(card, name, {0.5f, 0.5f}, {0.0f, y}, {kRowWidth, kRowHeight}, kRowColor);
  engine::Node* n = body->node();
  SwitchRow row;
  row.button = n->AddComponent<engine::Button>();
  // The press tint goes to the row's body, the same image that catches the touch.
  row.button->SetTargetGraphic(body);
  // Positions run from the row's centre, so its left edge is -390: the badge's centre is -390 + 24
  // + 60 = -306.
  const float badgeX = -kRowWidth * 0.5f + kRowPadding + kBadgeSize * 0.5f;
  engine::RectTransform* badge =
      theme::Box(n, "Badge", {0.5f, 0.5f}, {badgeX, 0.0f}, {kBadgeSize, kBadgeSize});
  row.view.badge = badge->node()->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
  // The badge and the pill let touches through to the body, which carries the button; otherwise
  // they would be holes in the switch.
  row.view.badge->SetRaycastTarget(false);
  // Every row starts with the music glyph and, below, an empty state text. The glyph and word of
  // each setting are in the faces that BuildSettings gives the panel.
  row.view.icon =
      theme::Icon(badge->node(), "Icon", icon::kMusic, kBadgeSize * 0.48f, {0.5f, 0.5f}, {0.0f, 0.0f});

  // Mirrors the badge on the right: 390 - 24 - 75 = 291.
  const float pillX = kRowWidth * 0.5f - kRowPadding - kStatePill.x * 0.5f;
  engine::UiImage* pill = theme::Panel(n, "Pill", {0.5f, 0.5f}, {pillX, 0.0f}, kStatePill, theme::kInk);
  pill->SetRaycastTarget(false);
  row.view.state = theme::Label(pill->node(), "State", "", theme::kSmallSize, {0.5f, 0.5f}, {0.0f, 0.0f},
                                kStatePill, theme::kWhite, /*outlined=*/false);
  row.view.pill = pill;

  // The label takes what is left between badge and pill, with kRowPadding on both sides. It starts
  // at -306 + 60 + 24 = -222 and is 291 - 75 - 24 + 222 = 414 wide. The box is placed by its
  // centre, hence the half width added to labelLeft. A wider pill or badge narrows the label by
  // itself.
  const float labelLeft = badgeX + kBadgeSize * 0.5f + kRowPadding;
  const float labelWidth = pillX - kStatePill.x * 0.5f - kRowPadding - labelLeft;
  engine::Text* text =
      theme::Label(n, "Label", label, theme::kBodySize, {0.5f, 0.5f}, {labelLeft + labelWidth * 0.5f, 0.0f},
                   {labelWidth, kRowHeight}, theme::kInk,
                   /*outlined=*/false);
  text->SetAlignment(engine::TextAnchor::MiddleLeft);
  return row;
}

// Tint and word depend only on the state; the caller picks the glyph, which may be the same for
// both states.
SettingFace On(const char* glyph) { return {glyph, theme::kGood, "ON"}; }
SettingFace Off(const char* glyph) { return {glyph, theme::kMuted, "OFF"}; }

}  // namespace

SettingPanel* BuildSettings(engine::Node* canvas) {
  engine::Node* root = OverlayRoot(canvas, "Settings");
  auto* panel = root->AddComponent<SettingPanel>();
  engine::Node* card = Card(root, kSettingsCard, "SETTINGS");
  // The listeners hold a bare pointer to the panel. It sits on the root above these buttons, so it
  // must stay there as long as they can be pressed.
  CloseButton(card)->AddListener([panel] { panel->Close(); });

  // The on face comes first, then the off face. Music and vibration keep one glyph for both, so
  // only tint and word tell their states apart; sound changes its glyph too.
  panel->music = {On(icon::kMusic), Off(icon::kMusic)};
  panel->sound = {On(icon::kVolume), Off(icon::kMute)};
  panel->vibration = {On(icon::kMobile), Off(icon::kMobile)};

  const SwitchRow music = SettingRow(card, "Music", "MUSIC", kFirstRowY);
  music.button->AddListener([panel] { panel->ToggleMusic(); });
  panel->musicIcon = music.view;
  const SwitchRow sound = SettingRow(card, "Sound", "SOUND", kFirstRowY - kRowPitch);
  sound.button->AddListener([panel] { panel->Togglesound(); });
  panel->soundIcon = sound.view;
  const SwitchRow vibration = SettingRow(card, "Vibration", "VIBRATION", kFirstRowY - 2.0f * kRowPitch);
  vibration.button->AddListener([panel] { panel->ToggleVibration(); });
  panel->vibrationImage = vibration.view;
  return panel;
}

PausePanel* BuildPause(engine::Node* canvas) {
  engine::Node* root = OverlayRoot(canvas, "Pause");
  auto* panel = root->AddComponent<PausePanel>();
  engine::Node* card = Card(root, kPauseCard, "PAUSED");
  CloseButton(card)->AddListener([panel] { panel->Close(); });
  theme::PillButton(card, "Resume", "RESUME", {0.5f, 0.5f}, {0.0f, kPauseFirstY}, kButtonWidth,
                    theme::kPrimary, icon::kPlay)
      ->AddListener([panel] { panel->Resume(); });
  theme::PillButton(card, "Restart", "RESTART", {0.5f, 0.5f}, {0.0f, kPauseFirstY - kPausePitch},
                    kButtonWidth, theme::kSecondary, icon::kRedo)
      ->AddListener([panel] { panel->Restart(); });
  theme::PillButton(card, "Home", "HOME", {0.5f, 0.5f}, {0.0f, kPauseFirstY - 2.0f * kPausePitch},
                    kButtonWidth, theme::kSecondary, icon::kHome)
      ->AddListener([panel] { panel->Home(); });
  return panel;
}

TutorialPanel* BuildTutorial(engine::Node* canvas) {
  engine::Node* root = OverlayRoot(canvas, "Tutorial");
  auto* panel = root->AddComponent<TutorialPanel>();
  engine::Node* card = Card(root, kTutorialCard, "HOW TO PLAY");

  struct Step {
    const char* glyph;
    glm::vec4 color;
    const char* text;
  };
  const Step steps[] = {
      {icon::kHandUp, theme::kSecondary, "Hold the screen to smash down through the rings"},
      {icon::kClose, theme::kPrimary, "Let go over the dark parts: they break the ball"},
      {icon::kFire, theme::kGold, "Smash on and on to catch fire and break anything"},
  };
  // The 1080-high card's title band ends at 350. The badges are centred at 250, 40 and -170, so
  // the first one's top, at 315, is 35 below the band.
  constexpr float kStepTop = 250.0f;
  constexpr float kStepPitch = 210.0f;
  constexpr float kStepBadge = 130.0f;
  float y = kStepTop;
  // Each pass lays one badge with its text beside it, then moves down a pitch. The badge ends at
  // -300 + 65 = -235 and the text spans -190 to 350, leaving 45 between them. All steps reuse the
  // names "Badge" and "Step", so a lookup by name cannot tell them apart.
  for (const Step& s : steps) {
    engine::RectTransform* badge =
        theme::Box(card, "Badge", {0.5f, 0.5f}, {-300.0f, y}, {kStepBadge, kStepBadge});
    auto* circle = badge->node()->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
    circle->SetColor(s.color);
    circle->SetRaycastTarget(false);
    theme::Icon(badge->node(), "Icon", s.glyph, kStepBadge * 0.48f, {0.5f, 0.5f}, {0.0f, 0.0f});
    engine::Text* text = theme::Label(card, "Step", s.text, theme::kSmallSize, {0.5f, 0.5f}, {80.0f, y},
                                      {540.0f, kStepPitch - 20.0f}, theme::kInk, /*outlined=*/false);
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The sentences are too long for one line of the 540-wide box. Its height is the pitch less
    // 20, which keeps wrapped neighbours apart.
    text->SetWrap(true);
    y -= kStepPitch;
  }
  // This card has no corner close button, so this is its one way out. It hangs from the card's
  // bottom edge, with 60 units left beneath it whatever the button height.
  theme::PillButton(card, "Close", "GOT IT", {0.5f, 0.0f}, {0.0f, 60.0f + theme::kButtonHeight * 0.5f},
                    kButtonWidth, theme::kPrimary, icon::kCheck)
      ->AddListener([panel] { panel->Close(); });
  return panel;
}

CoinShop* BuildCoinShop(engine::Node* canvas) {
  engine::Node* root = OverlayRoot(canvas, "CoinShop");
  // The coin shop always opens over another dimmed screen (the character shop, the revive
  // offer): a lighter veil of its own keeps the two together from turning the game black.
  root->GetComponent<engine::UiImage>()->SetColor(kStackedVeil);
  auto* shop = root->AddComponent<CoinShop>();
  engine::Node* card = Card(root, kShopCard, "COIN SHOP");
  CloseButton(card)->AddListener([shop] { shop->CloseButton(); });
  shop->coinAmt = CoinBalance(card, "Balance", {0.5f, 0.5f}, {0.0f, 30.0f});
  // The amount in the label is plain text. Only the reward type is passed on below, so a different
  // payout needs this text changed as well.
  engine::Button* video = theme::PillButton(card, "Video", "+10 COINS", {0.5f, 0.5f}, {0.0f, -220.0f},
                                            kButtonWidth, theme::kGood, icon::kFilm);
  auto* reward = video->node()->AddComponent<RewardedAdButton>();
  reward->rewardtype = RewardedAdButton::RewardType::Coins;
  reward->videoAdBtn = video;
  video->AddListener([reward] { reward->Click(); });
  shop->videoAdButton = video->node();
  return shop;
}

Toast* BuildToast(engine::Node* canvas) {
  // Built with Fill instead of ScreenRoot, so the root is not switched off here; the banner's
  // animator does the hiding.
  engine::RectTransform* rootRect = theme::Fill(canvas, "Toast");
  engine::Node* root = rootRect->node();
  root->AddComponent<SafeArea>();
  auto* toast = root->AddComponent<Toast>();

  engine::UiImage* banner =
      theme::Panel(root, "Banner", {0.5f, 1.0f}, {0.0f, kToastY}, {400.0f, kToastHeight}, kToastRimColor);
  banner->SetRaycastTarget(false);
  auto* anim = banner->node()->AddComponent<engine::Animator>();
  engine::BoolClip clip;
  clip.parameter = Toast::kShowParameter;
  // A pose is opacity, then scale: hidden is fully transparent at 0.9, shown is opaque at full
  // size.
  clip.whenFalse = engine::AnimatorPose{0.0f, glm::vec3(kToastHiddenScale)};
  clip.whenTrue = engine::AnimatorPose{1.0f, glm::vec3(1.0f)};
  clip.seconds = kToastShowSeconds;
  // The banner never takes touches: it floats over screens that must stay usable under it.
  clip.controlsInput = false;
  anim->AddClip(clip);
  toast->anim = anim;
  toast->backgroundTransform = banner->node()->GetComponent<engine::RectTransform>();

  // The face stretches with the banner, and the negative size delta trims 7 units from each side:
  // a 400 by 140 banner gets a 386 by 126 face. It must be created before the message, since later
  // children draw on top.
  engine::RectTransform* face = theme::Fill(banner->node(), "Face");
  face->SetSizeDelta({-2.0f * kToastRim, -2.0f * kToastRim});
  auto* faceImage = face->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  faceImage->SetType(engine::UiImage::Type::Sliced);
  faceImage->SetColor(kToastFaceColor);
  faceImage->SetRaycastTarget(false);
  engine::Text* message =
      theme::Label(banner->node(), "Message", "", theme::kBodySize, {0.5f, 0.5f}, {0.0f, 0.0f},
                   {960.0f, kToastHeight}, kToastTextColor, /*outlined=*/false);
  toast->messageTransform = message->node()->GetComponent<engine::RectTransform>();
  return toast;
}

Fps* BuildFps(engine::Node* canvas) {
  engine::Node* root = theme::Fill(canvas, "Fps")->node();
  root->AddComponent<SafeArea>();
  auto* fps = root->AddComponent<Fps>();
  // Anchored to the bottom centre of the safe area, with the text's centre kFpsTextY above that
  // edge.
  fps->mytext = theme::Label(root, "Text", "", theme::kSmallSize, {0.5f, 0.0f}, {0.0f, kFpsTextY},
                             {400.0f, theme::kSmallSize * 1.5f});
  return fps;
}

}  // namespace game::parts
