// The home screen and the loading view of the persistent interface.
#include <string>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "game/scenes/interface_parts.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/safe_area.h"
#include "game/screens/ui_theme.h"

namespace game::parts {
namespace {

namespace theme = game::theme;
namespace icon = game::theme::icon;

// ---- home layout (canvas units; the canvas is at least about 980 wide and 1660 tall) ----
constexpr float kCornerButton = theme::kIconButtonSize;
constexpr float kCornerOffset = theme::kMargin + kCornerButton * 0.5f;
constexpr float kTitleY = -270.0f;
constexpr float kSubtitleY = -390.0f;
// The level label hangs at a share of the screen's height rather than at a distance from the
// top: the home ball's bounce reaches a share of the height too (its camera frames it so), and
// the label must stay above it on short tablets and tall phones alike.
constexpr float kLevelAnchorY = 0.64f;
constexpr glm::vec2 kLevelBox{520.0f, 170.0f};
constexpr float kPlayY = 380.0f;
constexpr float kPlayWidth = 560.0f;
// The prompt pulses in the bottom row, between the menu and the characters buttons.
constexpr float kTapToPlayY = kCornerOffset;
// The fold-out column rises from the menu button along the left edge. Its mask starts at the
// menu button's left edge, so a folded-in button (moved kColumnInX) is wholly out of sight.
constexpr float kColumnButton = 130.0f;
constexpr float kColumnPitch = 150.0f;
constexpr int kColumnButtons = 4;
constexpr float kColumnGap = 20.0f;
// The share buttons sit in a row between the rate and settings buttons, above the title.
constexpr float kShareButton = 104.0f;
constexpr float kSharePitch = 136.0f;
constexpr glm::vec4 kTwitterBlue{0.11f, 0.63f, 0.95f, 1.0f};
constexpr glm::vec4 kFacebookBlue{0.23f, 0.35f, 0.60f, 1.0f};
constexpr glm::vec4 kSubtitleColor = theme::kGold;
constexpr glm::vec4 kFaceOn = theme::kGood;
constexpr glm::vec4 kFaceOff = theme::kMuted;

// ---- loading view ----
constexpr glm::vec4 kLoadingBackground{0.20f, 0.22f, 0.46f, 1.0f};
constexpr float kLoadingTitleY = 250.0f;
constexpr float kLoadingSubtitleY = 120.0f;
constexpr glm::vec2 kBarTrack{720.0f, 64.0f};
constexpr float kBarInset = 12.0f;
constexpr float kBarY = -140.0f;
constexpr float kLoadingTextY = -250.0f;
constexpr glm::vec4 kBarTrackColor{1.0f, 1.0f, 1.0f, 0.18f};

struct SwitchFaces {
  engine::Node* on = nullptr;
  engine::Node* off = nullptr;
};

// A round face of a column switch: a tinted circle with one icon, optionally struck through.
engine::Node* Face(engine::Node* button, const char* name, const char* glyph, const glm::vec4& color,
                   bool slashed) {
  engine::RectTransform* rt = theme::Fill(button, name);
  auto* circle = rt->node()->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
  circle->SetColor(color);
  circle->SetRaycastTarget(false);
  theme::Icon(rt->node(), "Icon", glyph, kColumnButton * 0.46f, {0.5f, 0.5f}, {0.0f, 0.0f});
  if (slashed) Slash(rt->node(), kColumnButton * 0.62f, theme::kWhite);
  return rt->node();
}

// A column button whose look is one of two faces (on, off).
engine::Button* SwitchButton(engine::Node* column, const char* name, glm::vec2 position, const char* onGlyph,
                             const char* offGlyph, SwitchFaces& faces) {
  engine::RectTransform* rt =
      theme::Box(column, name, {0.5f, 0.0f}, position, {kColumnButton, kColumnButton});
  engine::Node* n = rt->node();
  // The hit area: the faces only draw.
  auto* hit = n->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
  hit->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
  auto* button = n->AddComponent<engine::Button>();
  faces.on = Face(n, "On", onGlyph, kFaceOn, false);
  faces.off = Face(n, "Off", offGlyph, kFaceOff, true);
  faces.off->SetActive(false);
  // The press tint goes to the visible face.
  button->SetTargetGraphic(faces.on->GetComponent<engine::UiImage>());
  return button;
}

}  // namespace

HomeViewController* BuildHome(engine::Node* canvas, const std::string& storePackageId) {
  engine::Node* home = ScreenRoot(canvas, "Home");
  home->AddComponent<SafeArea>();
  auto* view = home->AddComponent<HomeViewController>();
  view->storePackageId = storePackageId;

  // The whole screen behind the controls is the way in that "TAP TO PLAY" promises: it is the
  // first child, so every control drawn over it takes its own taps first. Its transparent
  // image only catches hits, and a button-press tint on it stays invisible.
  engine::RectTransform* tapArea = theme::Fill(home, "TapArea");
  tapArea->node()->AddComponent<engine::UiImage>()->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
  tapArea->node()->AddComponent<engine::Button>()->AddListener([view] { view->PlayBtn(); });

  // ---- top: rate, settings, title, level ----
  theme::IconButton(home, "Rate", icon::kStar, {0.0f, 1.0f}, {kCornerOffset, -kCornerOffset}, theme::kGold)
      ->AddListener([view] { view->RateClicked(); });
  // A light-blue gear vanished into the blue sky: white face, indigo gear.
  engine::Button* settings = theme::IconButton(home, "Settings", icon::kGear, {1.0f, 1.0f},
                                               {-kCornerOffset, -kCornerOffset}, theme::kWhite);
  settings->node()->Find("Icon")->GetComponent<engine::Text>()->SetColor(theme::kPanelHeader);
  settings->AddListener([view] { view->SettingClicked(); });
  engine::RectTransform* shares =
      theme::Box(home, "Shares", {0.5f, 1.0f}, {0.0f, -kCornerOffset}, {kShareButton, kShareButton});
  struct ShareButton {
    const char* name;
    const char* glyph;
    glm::vec4 color;
    void (HomeViewController::*handler)();
  };
  const ShareButton shareButtons[] = {
      {"NativeShare", icon::kShare, theme::kSecondary, &HomeViewController::NativeShareBtn},
      {"TwitterShare", icon::kTwitter, kTwitterBlue, &HomeViewController::TwitterShareBtn},
      {"FacebookShare", icon::kFacebook, kFacebookBlue, &HomeViewController::FacebookShareBtn},
  };
  for (int i = 0; i < 3; ++i) {
    const ShareButton& b = shareButtons[i];
    theme::IconButton(shares->node(), b.name, b.glyph, {0.5f, 0.5f},
                      {kSharePitch * static_cast<float>(i - 1), 0.0f}, b.color, kShareButton)
        ->AddListener([view, handler = b.handler] { (view->*handler)(); });
  }
  theme::HeavyLabel(home, "Title", "VORLINTZ", theme::kTitleSize, {0.5f, 1.0f}, {0.0f, kTitleY},
                    {960.0f, 180.0f});
  theme::HeavyLabel(home, "Subtitle", "3D", theme::kHeadingSize, {0.5f, 1.0f}, {0.0f, kSubtitleY},
                    {300.0f, 120.0f}, kSubtitleColor);

  engine::RectTransform* level = theme::Box(home, "Level", {0.5f, kLevelAnchorY},
                                            {HomeViewController::kLevelLabelHiddenX, 0.0f}, kLevelBox);
  theme::Label(level->node(), "Caption", "LEVEL", theme::kSmallSize, {0.5f, 1.0f}, {0.0f, -30.0f},
               {kLevelBox.x, 60.0f});
  view->currentLevelTxt = theme::Label(level->node(), "Number", "1", theme::kHeadingSize, {0.5f, 0.0f},
                                       {0.0f, 55.0f}, {kLevelBox.x, 110.0f});
  view->currentLevelTxtTrans = level;

  // ---- bottom: tap to play, play, menu with its column, characters ----
  // No outline: under the prompt's pulsing alpha an outline shows through the letters and
  // turns them grey, the face of a disabled control.
  engine::Text* tap = theme::Label(home, "TapToPlay", "TAP TO PLAY", theme::kBodySize, {0.5f, 0.0f},
                                   {0.0f, kTapToPlayY}, {560.0f, 100.0f}, theme::kWhite, false);
  view->tapToPlayText = tap;
  view->tapToPlayTextTrans = tap->node()->GetComponent<engine::RectTransform>();
  theme::PillButton(home, "Play", "PLAY", {0.5f, 0.0f}, {0.0f, kPlayY}, kPlayWidth, theme::kPrimary,
                    icon::kPlay)
      ->AddListener([view] { view->PlayBtn(); });

  engine::Button* menu = theme::IconButton(home, "Menu", icon::kBars, {0.0f, 0.0f},
                                           {kCornerOffset, kCornerOffset}, theme::kSecondary);
  menu->AddListener([view] { view->SettingBtn(); });
  view->settingButtonViewTrans = menu->node()->GetComponent<engine::RectTransform>();

  const float columnHeight = kColumnPitch * kColumnButtons;
  const float columnBottom = theme::kMargin + kCornerButton + kColumnGap;
  engine::RectTransform* column =
      theme::Box(home, "Column", {0.0f, 0.0f}, {kCornerOffset, columnBottom + columnHeight * 0.5f},
                 {kCornerButton, columnHeight});
  column->node()->AddComponent<engine::RectMask>();
  auto slot = [](int i) {
    return glm::vec2(HomeViewController::kColumnInX, kColumnPitch * (0.5f + static_cast<float>(i)));
  };

  engine::Button* leaderboard = theme::IconButton(column->node(), "Leaderboard", icon::kListOl, {0.5f, 0.0f},
                                                  slot(0), theme::kSecondary, kColumnButton);
  leaderboard->AddListener([view] { view->LeaderBoardClicked(); });
  view->leaderBoardViewTrans = leaderboard->node()->GetComponent<engine::RectTransform>();
  engine::Button* achievements = theme::IconButton(column->node(), "Achievements", icon::kTrophy,
                                                   {0.5f, 0.0f}, slot(1), theme::kGold, kColumnButton);
  achievements->AddListener([view] { view->AchievementClicked(); });
  view->achievementButtonViewTrans = achievements->node()->GetComponent<engine::RectTransform>();

  SwitchFaces sound;
  engine::Button* soundButton =
      SwitchButton(column->node(), "Sound", slot(2), icon::kVolume, icon::kMute, sound);
  soundButton->AddListener([view] { view->ToggleSound(); });
  view->soundButtonsTrans = soundButton->node()->GetComponent<engine::RectTransform>();
  view->soundOnButtonView = sound.on;
  view->soundOffButtonView = sound.off;
  SwitchFaces music;
  engine::Button* musicButton =
      SwitchButton(column->node(), "Music", slot(3), icon::kMusic, icon::kMusic, music);
  musicButton->AddListener([view] { view->ToggleMusic(); });
  view->musicButtonsTrans = musicButton->node()->GetComponent<engine::RectTransform>();
  view->musicOnButtonView = music.on;
  view->musicOffButtonView = music.off;

  theme::IconButton(home, "Shop", icon::kUser, {1.0f, 0.0f}, {-kCornerOffset, kCornerOffset}, theme::kGood)
      ->AddListener([view] { view->ChooseCharacter(); });
  return view;
}

LoadingViewController* BuildLoading(engine::Node* canvas) {
  engine::Node* root = ScreenRoot(canvas, "Loading");
  auto* background = root->AddComponent<engine::UiImage>();
  background->SetColor(kLoadingBackground);
  auto* view = root->AddComponent<LoadingViewController>();

  theme::HeavyLabel(root, "Title", "VORLINTZ", theme::kTitleSize, {0.5f, 0.5f}, {0.0f, kLoadingTitleY},
                    {960.0f, 180.0f});
  theme::HeavyLabel(root, "Subtitle", "3D", theme::kHeadingSize, {0.5f, 0.5f}, {0.0f, kLoadingSubtitleY},
                    {300.0f, 120.0f}, kSubtitleColor);

  engine::UiImage* track = theme::Panel(root, "Bar", {0.5f, 0.5f}, {0.0f, kBarY}, kBarTrack, kBarTrackColor);
  track->SetRaycastTarget(false);
  engine::RectTransform* fillBox =
      theme::Box(track->node(), "Fill", {0.5f, 0.5f}, {0.0f, 0.0f}, kBarTrack - glm::vec2(2.0f * kBarInset));
  auto* fill = fillBox->node()->AddComponent<engine::UiImage>();
  fill->SetColor(theme::kGold);
  fill->SetType(engine::UiImage::Type::Filled);
  fill->SetFillMethod(engine::UiImage::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::UiImage::FillOrigin::Left);
  fill->SetFillAmount(0.0f);
  fill->SetRaycastTarget(false);
  view->loadingSlider = fill;

  // The running dots grow to the right from a fixed start, so the word never jitters.
  engine::Text* text = theme::Label(root, "Text", "LOADING...", theme::kBodySize, {0.5f, 0.5f},
                                    {0.0f, kLoadingTextY}, {600.0f, 100.0f});
  const float widest = text->preferredWidth();
  text->node()->GetComponent<engine::RectTransform>()->SetSizeDelta({widest, 100.0f});
  text->SetAlignment(engine::TextAnchor::MiddleLeft);
  text->SetText("LOADING.");
  view->loadingTxt = text;
  return view;
}

}  // namespace game::parts
