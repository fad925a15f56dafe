#pragma once
// SystemSheets: the layer where the desktop draws its stand-ins for the phone's own sheets
// (the game-services sign-in and screens, the share sheet) — above the game's interface, in
// the system's plain look rather than the game's. Each sheet is a full-screen veil that takes
// every touch meant for the game, with one centred card; the most recent sheet is on top and
// is the one the back key closes, before the game hears the key at all.
//
// The game attaches the layer to its persistent canvas once (SystemSheetLayer on that node);
// without a layer (tests that build no interface) nothing is drawn and Open returns nullptr,
// so a client can still answer as a phone without a screen would. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Button;
class Font;
class Node;
class Text;
}  // namespace engine

namespace platform {

// Colours of the system's look, shared by every sheet.
namespace sheet_colors {
inline constexpr glm::vec4 kVeil{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr glm::vec4 kCard{0.97f, 0.97f, 0.98f, 1.0f};
inline constexpr glm::vec4 kText{0.13f, 0.13f, 0.15f, 1.0f};
inline constexpr glm::vec4 kMutedText{0.42f, 0.43f, 0.47f, 1.0f};
inline constexpr glm::vec4 kAccent{0.10f, 0.45f, 0.91f, 1.0f};
inline constexpr glm::vec4 kPlain{0.86f, 0.87f, 0.90f, 1.0f};
inline constexpr glm::vec4 kRow{0.91f, 0.92f, 0.94f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace sheet_colors

// Put on the game's persistent canvas: while it lives, sheets are drawn over that canvas.
class SystemSheetLayer : public engine::Behaviour<SystemSheetLayer> {
 public:
  SystemSheetLayer() = default;
  explicit SystemSheetLayer(std::shared_ptr<engine::Font> sheetFont) : font(std::move(sheetFont)) {}
  std::shared_ptr<engine::Font> font;

  void Awake() override;
  void OnDestroy() override;
};

class SystemSheets {
 public:
  static constexpr float kTitleSize = 64.0f;
  static constexpr float kBodySize = 44.0f;
  static constexpr float kSmallSize = 36.0f;
  static constexpr float kButtonHeight = 120.0f;

  static bool attached();
  // Opens a sheet named `name` (a direct child of the canvas, so a script reaches its parts
  // as Canvas/<name>/Card/...), with a card of `size` canvas units; `onBack` runs when the
  // back key closes it. Returns the card, or nullptr without a layer.
  static engine::Node* Open(std::string name, glm::vec2 size, std::function<void()> onBack);
  // Closes the sheet that holds `part` (a card or anything under it); a closed sheet stays
  // closed.
  static void Close(engine::Node* part);
  // Closes the topmost sheet as the back key would; false when none is open.
  static bool CloseTopmost();
  static bool AnyOpen();
  // The sheet named `name` if it is open.
  static engine::Node* Find(std::string_view name);

  // ---- parts of a card (anchors and positions as in RectTransform, canvas units) ----
  static engine::Text* Label(engine::Node* parent, std::string name, std::string_view text, float size,
                             glm::vec2 anchor, glm::vec2 position, glm::vec2 box,
                             const glm::vec4& color = sheet_colors::kText);
  static engine::Button* Button(engine::Node* parent, std::string name, std::string_view caption,
                                glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                                std::function<void()> onClick);
  // A tinted rounded box that draws only (no touches).
  static engine::Node* Box(engine::Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size, const glm::vec4& color);
};

}  // namespace platform
