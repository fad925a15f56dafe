#pragma once
// EndGameViewController: the view that closes every level attempt — the outcome ("Level
// Completed" in a green outline or "LEVEL FAILED" in a red one) sliding in from the left, the
// level to play next with its label sliding in from the right, and Replay, Home and Share.
// Lives with the director (under the in-game view); shown by the in-game view after the
// level's last state, until the next scene change.
#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/sprite.h"

namespace engine {
class Outline;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

// What the results card shows of the attempt that just ended.
struct RunResults {
  int ringsSmashed = 0;
  int rings = 0;
  int bestStreak = 0;
  int coins = 0;
};

class EndGameViewController : public engine::Behaviour<EndGameViewController> {
 public:
  static constexpr std::string_view kCompletedText = "Level Completed";
  static constexpr std::string_view kFailedText = "LEVEL FAILED";
  static constexpr std::string_view kCompletedLabel = "Next Level";
  static constexpr std::string_view kFailedLabel = "Level";
  static constexpr glm::vec4 kCompletedOutline{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr glm::vec4 kFailedOutline{1.0f, 0.0f, 0.0f, 1.0f};
  // Where the two texts wait while the view is hidden, and where they slide to.
  static constexpr float kResultHiddenX = -700.0f;
  static constexpr float kLabelHiddenX = 700.0f;
  static constexpr float kTextsShownX = 0.0f;
  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSceneChangeDelay = 0.3f;
  // The default ball takes its new colour once the next attempt's scene is on its way.
  static constexpr float kBallColorDelay = 0.7f;
  // The veil is the band's colour darkened to this share, at this opacity.
  static constexpr float kVeilShade = 0.45f;
  static constexpr float kVeilAlpha = 0.55f;

  // ---- authored ----
  engine::Text* levelResultTxt = nullptr;
  engine::Text* nextLevelTxt = nullptr;
  // Entry 0 after a completion, entry 1 after a failure.
  std::array<engine::Sprite, 2> buttonSprites;
  engine::UiImage* buttonImage = nullptr;
  engine::RectTransform* nextLevelTxtTrans = nullptr;
  // The results card (rings smashed, share of the tower, best streak, coins) and the veil
  // that takes the band's colour.
  engine::Text* ringsTxt = nullptr;
  engine::Text* towerTxt = nullptr;
  engine::Text* streakTxt = nullptr;
  engine::Text* coinsTxt = nullptr;
  engine::UiImage* veil = nullptr;

  // Fills the results card; the in-game view calls it before OnShow.
  void ShowResults(const RunResults& results);
  // Tints the veil from the band's colour, dark enough for white type on top.
  void SetBandColor(const glm::vec4& bandColor);
  // The share of the tower smashed, as the card shows it ("0%" to "100%").
  static int TowerPercent(const RunResults& results);

  // Called by the in-game view when it shows this view.
  void OnShow();
  void ReplayBtn();
  void HomeBtn();
  void NativeShareBtn();
  // Gives the default ball a new palette colour (through the director).
  void ChangeBallColor();

  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void Slide(engine::RectTransform* rect);
};
