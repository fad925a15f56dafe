#include "game/screens/ui_theme.h"

#include "engine/core/node.h"
#include "engine/storage/asset_path.h"
#include "engine/ui/button.h"
#include "engine/ui/font.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_sprites.h"
#include "engine/ui/utf8.h"

namespace game::theme {
namespace {

constexpr const char* kDisplayFontFile = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kIconFontFile = "fonts/fontawesome-webfont.ttf";

// The icon font is baked for exactly the glyphs the game shows.
std::vector<uint32_t> IconCodepoints() {
  std::vector<uint32_t> cps;
  for (const char* glyph :
       {icon::kPlay,   icon::kPause,       icon::kGear,        icon::kHome,   icon::kRedo,    icon::kClose,
        icon::kVolume, icon::kMute,        icon::kMusic,       icon::kMobile, icon::kStar,    icon::kTrophy,
        icon::kListOl, icon::kShare,       icon::kCart,        icon::kFilm,   icon::kCircle,  icon::kFire,
        icon::kHandUp, icon::kBars,        icon::kCheck,       icon::kUser,   icon::kTwitter, icon::kFacebook,
        icon::kLock,   icon::kChevronLeft, icon::kChevronRight}) {
    engine::DecodeUtf8(glyph, cps);
  }
  return cps;
}

// Shadow offset of outlined labels, in canvas units.
constexpr glm::vec2 kOutlineDistance{3.0f, -4.0f};
// A heavy label's rim and its shadow's drop, as shares of the type size.
constexpr float kHeavyRim = 0.03f;
constexpr float kHeavyShadowDrop = 0.06f;
// Pill buttons: the caption's share of the button height.
constexpr float kCaptionShare = 0.40f;
// The clear space between a caption and its button's end (or its icon), as a share of the
// button height.
constexpr float kCaptionMargin = 0.25f;

}  // namespace

namespace {
engine::FontOptions IconFontOptions() {
  engine::FontOptions options;
  options.codepoints = IconCodepoints();
  return options;
}

// The titles' letters with a heavy label's rim baked in, for its face (opaque, in its own
// colour) and for its shadow (kShadow for both face and rim, the rim's alpha applied twice as
// an outline applies it); other letters, and a fading title, take the outlined path instead.
constexpr const char* kHeavyGlyphs = "VORLINTZ3D";
engine::FontOptions HeavyFontOptions(bool shadow) {
  engine::FontOptions options;
  engine::DecodeUtf8(kHeavyGlyphs, options.codepoints);
  options.rimEm = kHeavyRim;
  options.faceAlpha = shadow ? kShadow.a : 1.0f;
  options.rimAlpha = shadow ? kShadow.a * kShadow.a : 1.0f;
  return options;
}

const std::shared_ptr<engine::Font>& HeavyFont(bool shadow) {
  static const std::shared_ptr<engine::Font> face =
      engine::Font::Load(engine::AssetPath(kDisplayFontFile), HeavyFontOptions(false));
  static const std::shared_ptr<engine::Font> dark =
      engine::Font::Load(engine::AssetPath(kDisplayFontFile), HeavyFontOptions(true));
  return shadow ? dark : face;
}
}  // namespace

void PrepareFonts() {
  engine::Font::Prepare(engine::AssetPath(kDisplayFontFile));
  engine::Font::Prepare(engine::AssetPath(kIconFontFile), IconFontOptions());
  engine::Font::Prepare(engine::AssetPath(kDisplayFontFile), HeavyFontOptions(false));
  engine::Font::Prepare(engine::AssetPath(kDisplayFontFile), HeavyFontOptions(true));
}

const std::shared_ptr<engine::Font>& DisplayFont() {
  static const std::shared_ptr<engine::Font> font = engine::Font::Load(engine::AssetPath(kDisplayFontFile));
  return font;
}

const std::shared_ptr<engine::Font>& IconFont() {
  static const std::shared_ptr<engine::Font> font =
      engine::Font::Load(engine::AssetPath(kIconFontFile), IconFontOptions());
  return font;
}

engine::RectTransform* Box(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
  return engine::RectTransform::Create(parent, std::move(name), anchor, position, size);
}

engine::RectTransform* Fill(engine::Node* parent, std::string name) {
  engine::RectTransform* rt = engine::RectTransform::Create(parent, std::move(name));
  rt->StretchToParent();
  return rt;
}

engine::UiImage* Panel(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, const glm::vec4& color) {
  engine::RectTransform* rt = Box(parent, std::move(name), anchor, position, size);
  auto* image = rt->node()->AddComponent<engine::UiImage>(engine::UiSprites::RoundedRect());
  image->SetType(engine::UiImage::Type::Sliced);
  image->SetColor(color);
  return image;
}

engine::UiImage* Veil(engine::Node* parent, std::string name, const glm::vec4& color) {
  engine::RectTransform* rt = Fill(parent, std::move(name));
  auto* image = rt->node()->AddComponent<engine::UiImage>();
  image->SetColor(color);
  return image;
}

engine::Text* Label(engine::Node* parent, std::string name, std::string_view text, float size,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 boxSize, const glm::vec4& color,
                    bool outlined) {
  engine::RectTransform* rt = Box(parent, std::move(name), anchor, position, boxSize);
  auto* label = rt->node()->AddComponent<engine::Text>(DisplayFont(), std::string(text), size);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetColor(color);
  if (outlined) {
    auto* outline = rt->node()->AddComponent<engine::Outline>();
    outline->SetEffectColor(kShadow);
    outline->SetEffectDistance(kOutlineDistance);
  }
  return label;
}

engine::Text* HeavyLabel(engine::Node* parent, std::string name, std::string_view text, float size,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 boxSize, const glm::vec4& color) {
  // Comfortaa's boldest face is still a thin line at title sizes on a phone; a rim of a few
  // percent of the size in the face's own colour gives it the weight of a display face.
  const glm::vec2 rim{size * kHeavyRim, size * kHeavyRim};
  engine::Text* shadow = Label(parent, name + "Shadow", text, size, anchor,
                               position + glm::vec2{0.0f, -size * kHeavyShadowDrop}, boxSize, kShadow, false);
  auto* shadowRim = shadow->node()->AddComponent<engine::Outline>();
  shadowRim->SetEffectColor(kShadow);
  shadowRim->SetEffectDistance(rim);
  shadowRim->SetBaked(HeavyFont(true));
  engine::Text* face = Label(parent, std::move(name), text, size, anchor, position, boxSize, color, false);
  auto* faceRim = face->node()->AddComponent<engine::Outline>();
  faceRim->SetEffectColor(color);
  faceRim->SetEffectDistance(rim);
  faceRim->SetBaked(HeavyFont(false));
  return face;
}

engine::Text* Icon(engine::Node* parent, std::string name, const char* glyph, float size, glm::vec2 anchor,
                   glm::vec2 position, const glm::vec4& color) {
  engine::RectTransform* rt = Box(parent, std::move(name), anchor, position, {size * 1.4f, size * 1.4f});
  auto* label = rt->node()->AddComponent<engine::Text>(IconFont(), glyph, size);
  label->SetAlignment(engine::TextAnchor::MiddleCenter);
  label->SetColor(color);
  return label;
}

engine::Button* PillButton(engine::Node* parent, std::string name, std::string_view caption, glm::vec2 anchor,
                           glm::vec2 position, float width, const glm::vec4& color, const char* glyph) {
  engine::UiImage* body = Panel(parent, std::move(name), anchor, position, {width, kButtonHeight}, color);
  engine::Node* n = body->node();
  auto* button = n->AddComponent<engine::Button>();
  button->SetTargetGraphic(body);
  const float captionSize = kButtonHeight * kCaptionShare;
  // A caption too long for its button shrinks rather than running into the icon or the
  // rounded ends.
  engine::Text* label = nullptr;
  if (glyph) {
    const float iconX = -width * 0.5f + kButtonHeight * 0.55f;
    Icon(n, "Icon", glyph, captionSize, {0.5f, 0.5f}, {iconX, 0.0f});
    const float captionWidth = width - kButtonHeight * (1.0f + kCaptionMargin);
    label = Label(n, "Caption", caption, captionSize, {0.5f, 0.5f},
                  {(width - captionWidth) * 0.5f - kButtonHeight * kCaptionMargin, 0.0f},
                  {captionWidth, kButtonHeight});
  } else {
    label = Label(n, "Caption", caption, captionSize, {0.5f, 0.5f}, {0.0f, 0.0f},
                  {width - 2.0f * kButtonHeight * kCaptionMargin, kButtonHeight});
  }
  label->SetShrinkToFit(true);
  return button;
}

engine::Button* IconButton(engine::Node* parent, std::string name, const char* glyph, glm::vec2 anchor,
                           glm::vec2 position, const glm::vec4& color, float size) {
  engine::RectTransform* rt = Box(parent, std::move(name), anchor, position, {size, size});
  engine::Node* n = rt->node();
  auto* body = n->AddComponent<engine::UiImage>(engine::UiSprites::Circle());
  body->SetColor(color);
  auto* button = n->AddComponent<engine::Button>();
  button->SetTargetGraphic(body);
  Icon(n, "Icon", glyph, size * 0.48f, {0.5f, 0.5f}, {0.0f, 0.0f});
  return button;
}

}  // namespace game::theme
