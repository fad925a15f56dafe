#include "game/screens/ingame_views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/made_ahead.h"
#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "game/screens/end_game_view_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/revive_view_controller.h"
#include "game/screens/safe_area.h"
#include "game/screens/screen_trace.h"
#include "game/screens/ui_theme.h"

namespace game {
namespace {

namespace th = theme;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f};

// ---- HUD ----
// The bar hangs from the top of the safe area; it must not be taller than its hidden height,
// or a sliver would show while it waits above the screen.
constexpr float kTopBarHeight = PlayingViewController::kTopBarHiddenY;
constexpr float kTopBarWidth = 880.0f;
constexpr float kTopBarCentreY = -84.0f;  // from the bar's top edge
constexpr float kLevelCircleSize = 128.0f;
constexpr float kLevelCircleRim = 12.0f;
constexpr float kLevelCircleX = 370.0f;
constexpr float kLevelNumberSize = 54.0f;
// The share of a level disc's width its number may fill before it shrinks.
constexpr float kLevelNumberShare = 0.80f;
constexpr glm::vec2 kStripeSize{640.0f, 58.0f};
constexpr glm::vec2 kLevelBarSize{612.0f, 32.0f};
constexpr glm::vec2 kPauseAt{120.0f, -262.0f};
constexpr float kPauseSize = 128.0f;
constexpr glm::vec4 kPauseFace{1.0f, 1.0f, 1.0f, 0.82f};
constexpr glm::vec2 kMeterAt{30.0f, -262.0f};
constexpr glm::vec2 kMeterSize{420.0f, 46.0f};
constexpr float kMeterInset = 8.0f;
constexpr float kMeterIconSize = 92.0f;
constexpr glm::vec4 kMeterTrack{0.08f, 0.09f, 0.20f, 0.45f};
constexpr glm::vec4 kMeterIconColor{1.0f, 0.55f, 0.18f, 1.0f};

// ---- revive ----
// The veil reaches this far past the safe area on each side, so it covers any notch.
constexpr float kVeilOverhang = 400.0f;
constexpr glm::vec2 kCardSize{860.0f, 1200.0f};
constexpr float kTitleY = 490.0f;
constexpr float kCountY = 262.0f;
constexpr float kCountRingSize = 320.0f;
constexpr float kCountRingWidth = 26.0f;
constexpr glm::vec4 kCountRingTrack{0.13f, 0.14f, 0.26f, 0.10f};
// The face over the ring's middle is opaque, or the ring would show through it.
constexpr glm::vec4 kCountFace{th::kPanel.x, th::kPanel.y, th::kPanel.z, 1.0f};
constexpr float kCoinRowY = 40.0f;
constexpr glm::vec2 kCoinPillSize{300.0f, 96.0f};
constexpr glm::vec4 kCoinPill{0.13f, 0.14f, 0.26f, 0.07f};
constexpr float kReviveButtonWidth = 640.0f;
constexpr float kContinueY = -120.0f;
constexpr float kVideoY = -312.0f;
constexpr float kCloseY = -480.0f;
constexpr float kCloseWidth = 380.0f;
constexpr float kCloseHeight = 116.0f;

// ---- end ----
// The end view keeps the middle of the screen clear, where the ball lies after its last
// landing: the outcome, the level and the results card hang from the top, the buttons stand
// on the bottom (both inside the safe area).
constexpr glm::vec4 kEndVeil{0.04f, 0.05f, 0.12f, 0.38f};
constexpr float kResultY = -170.0f;
constexpr glm::vec2 kResultBox{960.0f, 200.0f};
constexpr glm::vec2 kResultOutline{7.0f, 7.0f};
constexpr float kLabelY = -320.0f;
constexpr glm::vec2 kLabelBox{700.0f, 110.0f};
constexpr float kNumberBelowLabel = -140.0f;
constexpr float kNumberCircleSize = 190.0f;
constexpr float kResultsCardY = -690.0f;
constexpr glm::vec2 kResultsCardSize{960.0f, 210.0f};
constexpr float kResultsValueY = 30.0f;
constexpr float kResultsCaptionY = -55.0f;
constexpr glm::vec4 kResultsCaption{0.45f, 0.47f, 0.58f, 1.0f};
constexpr float kEndButtonsY = 230.0f;
constexpr float kReplaySize = 250.0f;
constexpr float kReplayIconSize = 120.0f;
constexpr float kSideButtonX = 300.0f;
constexpr float kSideButtonSize = 170.0f;

// ---- the fire's screen glow and the meter's gradient ----
constexpr int kGlowTexture = 64;
constexpr float kGlowClearRadius = 0.55f;  // of the half-diagonal-free square, centre to edge
constexpr float kGlowFullRadius = 1.35f;
constexpr int kGradientTexture = 64;
constexpr glm::vec3 kMeterCool{1.0f, 0.88f, 0.25f};
constexpr glm::vec3 kMeterWarm{1.0f, 0.55f, 0.12f};
constexpr glm::vec3 kMeterHot{0.95f, 0.16f, 0.08f};

// ---- generated icon sprites for the Replay button ----
constexpr int kIconTexture = 128;
constexpr int kSupersample = 4;

engine::Node* View(engine::Node* parent, const char* name) {
  engine::Node* n = th::Fill(parent, name)->node();
  n->AddComponent<ScreenTrace>();
  return n;
}

// A white icon drawn from a coverage test at kSupersample² points per pixel, so its edges are
// smooth at any size the button shows it.
template <class Inside>
std::vector<uint8_t> PaintIcon(Inside inside) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kIconTexture * kIconTexture * 4), 255);
  const float step = 1.0f / static_cast<float>(kSupersample);
  for (int y = 0; y < kIconTexture; ++y) {
    for (int x = 0; x < kIconTexture; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSupersample; ++sy)
        for (int sx = 0; sx < kSupersample; ++sx) {
          // Icon space: 0..1 across, y up.
          const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step) / kIconTexture;
          const float v =
              1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step) / kIconTexture;
          if (inside(glm::vec2(u, v))) ++hits;
        }
      rgba[static_cast<std::size_t>((y * kIconTexture + x) * 4 + 3)] =
          static_cast<uint8_t>(255 * hits / (kSupersample * kSupersample));
    }
  }
  return rgba;
}

engine::Sprite IconSprite(const char* name, engine::MadeAhead& painted) {
  return engine::Sprite{std::make_shared<engine::Texture>(name, kIconTexture, kIconTexture, painted.Take())};
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float d1 = Cross(b - a, p - a);
  const float d2 = Cross(c - b, p - b);
  const float d3 = Cross(a - c, p - c);
  return (d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f) || (d1 <= 0.0f && d2 <= 0.0f && d3 <= 0.0f);
}

// "Play on": a triangle pointing right, nudged right of centre as the eye expects.
// A soft frame of light: clear in the middle, rising to full at the screen's edges (and most
// in the corners), in white so the image tints it.
engine::Sprite VignetteSprite() {
  static const engine::Sprite sprite = [] {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(kGlowTexture * kGlowTexture * 4), 255);
    for (int y = 0; y < kGlowTexture; ++y)
      for (int x = 0; x < kGlowTexture; ++x) {
        const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kGlowTexture) * 2.0f - 1.0f;
        const float edge = glm::smoothstep(kGlowClearRadius, kGlowFullRadius, glm::length(p));
        rgba[static_cast<std::size_t>((y * kGlowTexture + x) * 4 + 3)] = static_cast<uint8_t>(255.0f * edge);
      }
    return engine::Sprite{
        std::make_shared<engine::Texture>("fire_glow", kGlowTexture, kGlowTexture, std::move(rgba))};
  }();
  return sprite;
}

// The immortal meter's fill: yellow at the start of the bar, orange, then flame red at its end.
engine::Sprite MeterGradientSprite() {
  static const engine::Sprite sprite = [] {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(kGradientTexture * 4), 255);
    for (int x = 0; x < kGradientTexture; ++x) {
      const float t = (static_cast<float>(x) + 0.5f) / static_cast<float>(kGradientTexture);
      const glm::vec3 c = t < 0.5f ? glm::mix(kMeterCool, kMeterWarm, t * 2.0f)
                                   : glm::mix(kMeterWarm, kMeterHot, (t - 0.5f) * 2.0f);
      for (int k = 0; k < 3; ++k)
        rgba[static_cast<std::size_t>(x * 4 + k)] = static_cast<uint8_t>(255.0f * c[k]);
    }
    return engine::Sprite{
        std::make_shared<engine::Texture>("meter_gradient", kGradientTexture, 1, std::move(rgba))};
  }();
  return sprite;
}

std::vector<uint8_t> PaintNextLevel() {
  return PaintIcon([](glm::vec2 p) { return InTriangle(p, {0.30f, 0.16f}, {0.30f, 0.84f}, {0.86f, 0.50f}); });
}

// "Try again": an almost closed ring turning clockwise with an arrow head at its end.
std::vector<uint8_t> PaintRetry() {
  return PaintIcon([](glm::vec2 p) {
    constexpr glm::vec2 c{0.5f, 0.5f};
    constexpr float outer = 0.40f;
    constexpr float inner = 0.26f;
    // The gap sits at the top right, between these angles (degrees, counter-clockwise from +x).
    constexpr float gapFrom = 40.0f;
    constexpr float gapTo = 100.0f;
    const glm::vec2 d = p - c;
    const float r = glm::length(d);
    float angle = glm::degrees(std::atan2(d.y, d.x));
    if (angle < 0.0f) angle += 360.0f;
    const bool ring = r >= inner && r <= outer && !(angle > gapFrom && angle < gapTo);
    // The head points clockwise from the ring's end at gapTo (the top), across the gap.
    const float a = glm::radians(gapTo);
    const glm::vec2 mid = c + glm::vec2(std::cos(a), std::sin(a)) * ((inner + outer) * 0.5f);
    const glm::vec2 radial{std::cos(a), std::sin(a)};
    const glm::vec2 along{std::sin(a), -std::cos(a)};  // clockwise tangent
    const float half = (outer - inner) * 1.05f;
    const bool head = InTriangle(p, mid + radial * half, mid - radial * half, mid + along * (half * 1.25f));
    return ring || head;
  });
}

// The end view's icons are the slowest pixels the interface paints; a windowed start has
// them painted on a worker while the window opens (PaintIngameArtAhead).
engine::MadeAhead& NextLevelIcon() {
  static engine::MadeAhead icon(&PaintNextLevel);
  return icon;
}

engine::MadeAhead& RetryIcon() {
  static engine::MadeAhead icon(&PaintRetry);
  return icon;
}

engine::Sprite NextLevelSprite() { return IconSprite("icon_next_level", NextLevelIcon()); }
engine::Sprite RetrySprite() { return IconSprite("icon_retry", RetryIcon()); }

engine::UiImage* Circle(engine::Node* parent, const char* name, glm::vec2 anchor, glm::vec2 at, float size,
                        const glm::vec4& color) {
  auto* image = th::Box(parent, name, anchor, at, {size, size})
                    ->node()
                    ->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

// A horizontal bar filled from the left; a plain rectangle so its end stays square at every fill.
engine::UiImage* FillBar(engine::Node* parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                         glm::vec2 size, const glm::vec4& color) {
  auto* image = th::Box(parent, name, anchor, at, size)->node()->AddComponent<engine::UiImage>();
  image->SetType(engine::UiImage::Type::Filled);
  image->SetFillMethod(engine::UiImage::FillMethod::Horizontal);
  image->SetFillOrigin(engine::UiImage::FillOrigin::Left);
  image->SetColor(color);
  image->SetRaycastTarget(false);
  return image;
}

engine::UiImage* Decoration(engine::Node* parent, const char* name, glm::vec2 anchor, glm::vec2 at,
                            glm::vec2 size, const glm::vec4& color) {
  engine::UiImage* image = th::Panel(parent, name, anchor, at, size, color);
  image->SetRaycastTarget(false);
  return image;
}

// ------------------------------------------------------------------------------ HUD

PlayingViewController* BuildPlaying(engine::Node* ingame, IngameViewController* owner) {
  engine::Node* view = View(ingame, "Playing");
  view->AddComponent<SafeArea>();
  auto* hud = view->AddComponent<PlayingViewController>();

  // The warm glow round the screen's edges while the ball burns: first, so it lies under
  // every control, and reaching past the safe area to the screen's edges.
  engine::RectTransform* glowRect = th::Fill(view, "FireGlow");
  glowRect->SetSizeDelta({0.0f, 2.0f * kVeilOverhang});
  auto* glow = glowRect->node()->AddComponent<engine::UiImage>(VignetteSprite());
  glow->SetColor(PlayingViewController::kFireGlowColor);
  glow->SetRaycastTarget(false);
  glowRect->node()->SetActive(false);
  hud->fireGlow = glow;

  engine::RectTransform* bar =
      th::Box(view, "TopBar", kTop, {0.0f, kTopBarHeight}, {kTopBarWidth, kTopBarHeight});
  bar->SetPivot({0.5f, 1.0f});
  hud->topBarTrans = bar;
  engine::Node* b = bar->node();

  hud->topBarStripe = Decoration(b, "Stripe", kTop, {0.0f, kTopBarCentreY}, kStripeSize, th::kWhite);
  FillBar(b, "LevelTrack", kTop, {0.0f, kTopBarCentreY}, kLevelBarSize,
          PlayingViewController::kLevelBarTrack);
  engine::UiImage* levelBar = FillBar(b, "LevelBar", kTop, {0.0f, kTopBarCentreY}, kLevelBarSize, th::kWhite);
  levelBar->SetFillAmount(0.0f);
  hud->levelSliderImg = levelBar;

  const float rimmed = kLevelCircleSize + kLevelCircleRim;
  Circle(b, "LeftRim", kTop, {-kLevelCircleX, kTopBarCentreY}, rimmed, th::kWhite);
  hud->topBarLeftCircle =
      Circle(b, "LeftCircle", kTop, {-kLevelCircleX, kTopBarCentreY}, kLevelCircleSize, th::kWhite);
  Circle(b, "RightRim", kTop, {kLevelCircleX, kTopBarCentreY}, rimmed, th::kWhite);
  hud->topBarRightCircle =
      Circle(b, "RightCircle", kTop, {kLevelCircleX, kTopBarCentreY}, kLevelCircleSize, th::kWhite);
  // Numbers of up to three digits keep their size; longer ones shrink to stay in the disc.
  const glm::vec2 numberBox{kLevelCircleSize * kLevelNumberShare, kLevelCircleSize};
  hud->currentLevelTxt =
      th::Label(b, "CurrentLevel", "1", kLevelNumberSize, kTop, {-kLevelCircleX, kTopBarCentreY}, numberBox);
  hud->nextLevelTxt =
      th::Label(b, "NextLevel", "2", kLevelNumberSize, kTop, {kLevelCircleX, kTopBarCentreY}, numberBox);
  hud->currentLevelTxt->SetShrinkToFit(true);
  hud->nextLevelTxt->SetShrinkToFit(true);

  // A light face with a dark glyph: a dark one disappeared on the night bands.
  engine::Button* pause =
      th::IconButton(view, "Pause", th::icon::kPause, kTopLeft, kPauseAt, kPauseFace, kPauseSize);
  pause->node()->Find("Icon")->GetComponent<engine::Text>()->SetColor(th::kInk);
  pause->AddListener([owner] { owner->PauseClicked(); });

  // The meter: a fire badge and a bar under the top bar, shown only while there is charge.
  engine::Node* meter = th::Box(view, "ImmortalMeter", kTop, kMeterAt, kMeterSize)->node();
  Decoration(meter, "Track", kCentre, {0.0f, 0.0f}, kMeterSize, kMeterTrack);
  hud->immortalModeTimeSlider =
      FillBar(meter, "Fill", kCentre, {0.0f, 0.0f}, kMeterSize - glm::vec2(2.0f * kMeterInset),
              PlayingViewController::kChargingColor);
  // Charging heats the bar from yellow to flame red along its length.
  hud->immortalModeTimeSlider->SetSprite(MeterGradientSprite());
  hud->immortalModeTimeSlider->SetFillAmount(0.0f);
  const glm::vec2 badgeAt{-kMeterSize.x * 0.5f - kMeterIconSize * 0.35f, 0.0f};
  Circle(meter, "Badge", kCentre, badgeAt, kMeterIconSize, th::kWhite);
  th::Icon(meter, "Fire", th::icon::kFire, kMeterIconSize * 0.68f, kCentre, badgeAt, kMeterIconColor);
  meter->SetActive(false);
  hud->immortalModeTimeCountView = meter;
  return hud;
}

// ------------------------------------------------------------------------------ revive

ReviveViewController* BuildRevive(engine::Node* ingame) {
  engine::Node* view = View(ingame, "Revive");
  view->AddComponent<SafeArea>();
  auto* revive = view->AddComponent<ReviveViewController>();

  engine::UiImage* veil = th::Veil(view, "Veil");
  veil->node()->GetComponent<engine::RectTransform>()->SetSizeDelta({0.0f, 2.0f * kVeilOverhang});

  engine::Node* card = th::Panel(view, "Card", kCentre, {0.0f, 0.0f}, kCardSize, th::kPanel)->node();
  th::Label(card, "Title", "CONTINUE?", th::kHeadingSize, kCentre, {0.0f, kTitleY}, {kCardSize.x, 140.0f},
            th::kInk, false);

  // The countdown: a ring that empties with the time left around the seconds in whole numbers.
  Circle(card, "CountTrack", kCentre, {0.0f, kCountY}, kCountRingSize, kCountRingTrack);
  engine::UiImage* ring = Circle(card, "CountRing", kCentre, {0.0f, kCountY}, kCountRingSize, th::kPrimary);
  ring->SetType(engine::UiImage::Type::Filled);
  ring->SetFillMethod(engine::UiImage::FillMethod::Radial360);
  ring->SetFillOrigin(engine::UiImage::FillOrigin::Top);
  revive->reviveCountRing = ring;
  Circle(card, "CountFace", kCentre, {0.0f, kCountY}, kCountRingSize - 2.0f * kCountRingWidth, kCountFace);
  revive->reviveCountTxt = th::Label(card, "Count", "", th::kTitleSize, kCentre, {0.0f, kCountY},
                                     {kCountRingSize, kCountRingSize}, th::kInk, false);

  // The balance.
  Decoration(card, "CoinPill", kCentre, {0.0f, kCoinRowY}, kCoinPillSize, kCoinPill);
  const float coinX = -kCoinPillSize.x * 0.5f + kCoinPillSize.y * 0.5f + 8.0f;
  th::Icon(card, "Coin", th::icon::kCircle, th::kBodySize, kCentre, {coinX, kCoinRowY}, th::kGold);
  th::Icon(card, "CoinStar", th::icon::kStar, th::kBodySize * 0.45f, kCentre, {coinX, kCoinRowY}, th::kWhite);
  // The amount is centred in the pill's room right of the coin, so the pill reads balanced
  // for one digit or six.
  const float amountLeft = coinX + th::kBodySize * 0.5f;
  const float amountRight = kCoinPillSize.x * 0.5f - kCoinPillSize.y * 0.25f;
  revive->coinAmtText =
      th::Label(card, "Coins", "0", th::kBodySize, kCentre, {(amountLeft + amountRight) * 0.5f, kCoinRowY},
                {amountRight - amountLeft, kCoinPillSize.y}, th::kInk, false);
  revive->coinAmtText->SetShrinkToFit(true);

  // The buttons sit on the view itself, so their script paths stay short.
  engine::Button* pay = th::PillButton(view, "Continue", "CONTINUE", kCentre, {0.0f, kContinueY},
                                       kReviveButtonWidth, th::kGood);
  // The price at the button's right end: a coin and its cost.
  {
    engine::Node* p = pay->node();
    auto* caption = p->Find("Caption")->GetComponent<engine::RectTransform>();
    caption->SetAnchoredPosition({-70.0f, 0.0f});
    const float priceX = kReviveButtonWidth * 0.5f - 130.0f;
    th::Icon(p, "Coin", th::icon::kCircle, th::kBodySize * 0.9f, kCentre, {priceX, 0.0f}, th::kGold);
    th::Icon(p, "CoinStar", th::icon::kStar, th::kBodySize * 0.4f, kCentre, {priceX, 0.0f}, th::kWhite);
    th::Label(p, "Price", "10", th::kBodySize, kCentre, {priceX + 70.0f, 0.0f}, {100.0f, th::kButtonHeight});
  }
  pay->AddListener([revive] { revive->ContinueWithStars(); });

  th::PillButton(view, "Video", "WATCH VIDEO", kCentre, {0.0f, kVideoY}, kReviveButtonWidth, th::kSecondary,
                 th::icon::kFilm);

  engine::Button* close =
      th::PillButton(view, "Close", "NO THANKS", kCentre, {0.0f, kCloseY}, kCloseWidth, th::kMuted);
  {
    auto* rt = close->node()->GetComponent<engine::RectTransform>();
    rt->SetSizeDelta({kCloseWidth, kCloseHeight});
    auto* caption = close->node()->Find("Caption");
    caption->GetComponent<engine::RectTransform>()->SetSizeDelta({kCloseWidth, kCloseHeight});
    caption->GetComponent<engine::Text>()->SetFontSize(th::kSmallSize);
  }
  close->AddListener([revive] { revive->CloseReviveViewBtn(); });
  view->SetActive(false);
  return revive;
}

// ------------------------------------------------------------------------------ end

EndGameViewController* BuildEnd(engine::Node* ingame) {
  engine::Node* view = View(ingame, "End");
  view->AddComponent<SafeArea>();
  auto* end = view->AddComponent<EndGameViewController>();

  engine::UiImage* veil = th::Veil(view, "Veil", kEndVeil);
  veil->node()->GetComponent<engine::RectTransform>()->SetSizeDelta({0.0f, 2.0f * kVeilOverhang});
  end->veil = veil;

  // White type in the house face, rimmed in the outcome's colour.
  engine::Text* result = th::Label(view, "Result", EndGameViewController::kFailedText, th::kHeadingSize, kTop,
                                   {EndGameViewController::kResultHiddenX, kResultY}, kResultBox);
  if (auto* outline = result->node()->GetComponent<engine::Outline>()) {
    outline->SetEffectColor(EndGameViewController::kFailedOutline);
    outline->SetEffectDistance(kResultOutline);
    outline->SetEightDirections(true);
  }
  end->levelResultTxt = result;

  engine::Text* label = th::Label(view, "NextLevelLabel", EndGameViewController::kFailedLabel, th::kBodySize,
                                  kTop, {EndGameViewController::kLabelHiddenX, kLabelY}, kLabelBox);
  end->nextLevelTxtTrans = label->node()->GetComponent<engine::RectTransform>();
  // The number rides with its label, so both slide in together.
  engine::Node* l = label->node();
  Circle(l, "NumberCircle", kCentre, {0.0f, kNumberBelowLabel}, kNumberCircleSize, th::kPanelHeader);
  end->nextLevelTxt = th::Label(l, "NextLevel", "1", th::kHeadingSize, kCentre, {0.0f, kNumberBelowLabel},
                                {kNumberCircleSize * 0.82f, kNumberCircleSize});
  end->nextLevelTxt->SetShrinkToFit(true);

  // The results card: four figures of the attempt, each over its caption.
  engine::Node* card =
      Decoration(view, "Results", kTop, {0.0f, kResultsCardY}, kResultsCardSize, th::kPanel)->node();
  const float column = kResultsCardSize.x / 4.0f;
  const auto figure = [&](int i, const char* name, const char* caption) {
    const float x = column * (static_cast<float>(i) + 0.5f) - kResultsCardSize.x * 0.5f;
    engine::Text* value = th::Label(card, name, "0", th::kHeadingSize, kCentre, {x, kResultsValueY},
                                    {column * 0.9f, 110.0f}, th::kInk, false);
    value->SetShrinkToFit(true);
    th::Label(card, std::string(name) + "Caption", caption, th::kSmallSize * 0.8f, kCentre,
              {x, kResultsCaptionY}, {column * 0.95f, 60.0f}, kResultsCaption, false)
        ->SetShrinkToFit(true);
    return value;
  };
  end->ringsTxt = figure(0, "Rings", "RINGS");
  end->towerTxt = figure(1, "Tower", "TOWER");
  end->streakTxt = figure(2, "Streak", "BEST STREAK");
  end->coinsTxt = figure(3, "Coins", "COINS");

  engine::Button* replay = th::IconButton(view, "Replay", th::icon::kRedo, kBottom, {0.0f, kEndButtonsY},
                                          th::kPrimary, kReplaySize);
  // The replay button shows its own picture (play on, or try again) instead of the font glyph.
  if (engine::Node* glyph = replay->node()->Find("Icon")) glyph->SetActive(false);
  end->buttonSprites = {NextLevelSprite(), RetrySprite()};
  engine::UiImage* picture =
      th::Box(replay->node(), "Picture", kCentre, {0.0f, 0.0f}, {kReplayIconSize, kReplayIconSize})
          ->node()
          ->AddComponent<engine::UiImage>(end->buttonSprites[1]);
  picture->SetRaycastTarget(false);
  end->buttonImage = picture;
  replay->AddListener([end] { end->ReplayBtn(); });

  engine::Button* home = th::IconButton(view, "Home", th::icon::kHome, kBottom, {-kSideButtonX, kEndButtonsY},
                                        th::kSecondary, kSideButtonSize);
  home->AddListener([end] { end->HomeBtn(); });
  engine::Button* share = th::IconButton(view, "Share", th::icon::kShare, kBottom,
                                         {kSideButtonX, kEndButtonsY}, th::kSecondary, kSideButtonSize);
  share->AddListener([end] { end->NativeShareBtn(); });
  view->SetActive(false);
  return end;
}

}  // namespace

void PaintIngameArtAhead() {
  NextLevelIcon().Start();
  RetryIcon().Start();
}

IngameViewController* BuildIngameViews(engine::Node* canvasRoot) {
  engine::Node* ingame = View(canvasRoot, "Ingame");
  auto* controller = ingame->AddComponent<IngameViewController>();
  controller->playingViewControl = BuildPlaying(ingame, controller);
  controller->reviveViewControl = BuildRevive(ingame);
  controller->endGameViewControl = BuildEnd(ingame);
  ingame->SetActive(false);
  return controller;
}

}  // namespace game
