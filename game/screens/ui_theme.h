#pragma once
// UiTheme: the game's one look for every screen and panel — the two fonts (rounded display
// font, icon font), the colour palette, the type scale and small builders for the recurring
// pieces (panels, pill buttons, round icon buttons, labels). Screens build their nodes through
// it so sizes and colours never drift between screens. The fonts load once per process.
//
// Units are canvas units of the 1080x1920 reference canvas; y grows upwards.
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Font;
class Node;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace game::theme {

// ---- palette (straight alpha) ----
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.13f, 0.14f, 0.26f, 1.0f};          // text on light panels
inline constexpr glm::vec4 kShadow{0.08f, 0.09f, 0.20f, 0.55f};      // outlines under white text
inline constexpr glm::vec4 kDim{0.04f, 0.05f, 0.12f, 0.62f};         // full-screen veil behind panels
inline constexpr glm::vec4 kPanel{0.99f, 0.98f, 1.0f, 0.97f};        // panel body
inline constexpr glm::vec4 kPanelHeader{0.36f, 0.42f, 0.96f, 1.0f};  // panel title band
inline constexpr glm::vec4 kPrimary{1.0f, 0.40f, 0.36f, 1.0f};       // main call to action (Play, Replay)
inline constexpr glm::vec4 kSecondary{0.30f, 0.72f, 1.0f, 1.0f};     // second choice
inline constexpr glm::vec4 kGood{0.24f, 0.82f, 0.46f, 1.0f};         // continue, on
inline constexpr glm::vec4 kGold{1.0f, 0.78f, 0.18f, 1.0f};          // coins
inline constexpr glm::vec4 kMuted{0.62f, 0.64f, 0.74f, 1.0f};        // off, disabled

// ---- type scale (canvas units) ----
inline constexpr float kTitleSize = 140.0f;
inline constexpr float kHeadingSize = 92.0f;
inline constexpr float kBodySize = 64.0f;
inline constexpr float kSmallSize = 46.0f;
inline constexpr float kIconSize = 76.0f;

// ---- metrics ----
inline constexpr float kButtonHeight = 170.0f;
inline constexpr float kIconButtonSize = 150.0f;
inline constexpr float kMargin = 48.0f;  // from the screen edges, inside the safe area

// ---- icons (FontAwesome 4 code points, as UTF-8) ----
namespace icon {
inline constexpr const char* kPlay = "\xef\x81\x8b";          // U+F04B
inline constexpr const char* kPause = "\xef\x81\x8c";         // U+F04C
inline constexpr const char* kGear = "\xef\x80\x93";          // U+F013
inline constexpr const char* kHome = "\xef\x80\x95";          // U+F015
inline constexpr const char* kRedo = "\xef\x80\x9e";          // U+F01E (replay)
inline constexpr const char* kClose = "\xef\x80\x8d";         // U+F00D
inline constexpr const char* kVolume = "\xef\x80\xa8";        // U+F028
inline constexpr const char* kMute = "\xef\x80\xa6";          // U+F026 (volume off)
inline constexpr const char* kMusic = "\xef\x80\x81";         // U+F001
inline constexpr const char* kMobile = "\xef\x84\x8b";        // U+F10B (vibration)
inline constexpr const char* kStar = "\xef\x80\x85";          // U+F005
inline constexpr const char* kTrophy = "\xef\x82\x91";        // U+F091 (achievements)
inline constexpr const char* kListOl = "\xef\x83\x8b";        // U+F0CB (leaderboard)
inline constexpr const char* kShare = "\xef\x87\xa0";         // U+F1E0
inline constexpr const char* kCart = "\xef\x81\xba";          // U+F07A (shop)
inline constexpr const char* kFilm = "\xef\x80\x88";          // U+F008 (video)
inline constexpr const char* kCircle = "\xef\x84\x91";        // U+F111 (coin body)
inline constexpr const char* kFire = "\xef\x81\xad";          // U+F06D
inline constexpr const char* kHandUp = "\xef\x82\xa6";        // U+F0A6 (tap)
inline constexpr const char* kBars = "\xef\x83\x89";          // U+F0C9 (menu)
inline constexpr const char* kCheck = "\xef\x80\x8c";         // U+F00C
inline constexpr const char* kUser = "\xef\x80\x87";          // U+F007 (characters)
inline constexpr const char* kTwitter = "\xef\x82\x99";       // U+F099
inline constexpr const char* kFacebook = "\xef\x82\x9a";      // U+F09A
inline constexpr const char* kLock = "\xef\x80\xa3";          // U+F023
inline constexpr const char* kChevronLeft = "\xef\x81\x93";   // U+F053
inline constexpr const char* kChevronRight = "\xef\x81\x94";  // U+F054
}  // namespace icon

// Starts baking both fonts on worker threads, for the first DisplayFont and IconFont to find
// ready: start-up calls it while the window is still being made.
void PrepareFonts();
const std::shared_ptr<engine::Font>& DisplayFont();
const std::shared_ptr<engine::Font>& IconFont();

// A node with a rect transform under `parent`, anchored at `anchor` (0..1 of the parent),
// placed at `position` from that anchor, `size` big.
engine::RectTransform* Box(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size);
// The same stretched over the whole parent.
engine::RectTransform* Fill(engine::Node* parent, std::string name);

// A rounded (9-slice) panel image.
engine::UiImage* Panel(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, const glm::vec4& color);
// A full-screen veil that also swallows touches to what lies behind.
engine::UiImage* Veil(engine::Node* parent, std::string name, const glm::vec4& color = kDim);

// A label in the display font, centred in its box; `outlined` adds the soft dark outline
// that keeps white text readable on any background.
engine::Text* Label(engine::Node* parent, std::string name, std::string_view text, float size,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 boxSize, const glm::vec4& color = kWhite,
                    bool outlined = true);
// A heavy display label for titles: the font's bold face thickened by a rim in its own
// colour, over a soft drop shadow (a sibling named `name` + "Shadow", built first so it draws
// behind). The returned text is the face.
engine::Text* HeavyLabel(engine::Node* parent, std::string name, std::string_view text, float size,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 boxSize,
                         const glm::vec4& color = kWhite);
// A glyph of the icon font.
engine::Text* Icon(engine::Node* parent, std::string name, const char* glyph, float size, glm::vec2 anchor,
                   glm::vec2 position, const glm::vec4& color = kWhite);

// A pill button with a caption (and an optional leading icon). Its node is named `name`, so a
// script can click it by path.
engine::Button* PillButton(engine::Node* parent, std::string name, std::string_view caption, glm::vec2 anchor,
                           glm::vec2 position, float width, const glm::vec4& color,
                           const char* glyph = nullptr);
// A round button showing one icon.
engine::Button* IconButton(engine::Node* parent, std::string name, const char* glyph, glm::vec2 anchor,
                           glm::vec2 position, const glm::vec4& color, float size = kIconButtonSize);

}  // namespace game::theme
