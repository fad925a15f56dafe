#pragma once
// PlayingViewController: the in-game HUD — a top bar tinted with the level's HUD colour that
// shows the current and the next level number around the level's progress bar, the pause
// button, and the immortal-mode meter, which fills while the player charges the ball and then
// drains, red, while the ball is on fire. Lives with the director (under the in-game view);
// shown while the level is played.
//
// Meter states: hidden (no charge), charging (white, fill = charge share), draining (red,
// isCountingImmortalMode set, the fill falling to 0 over the ball's immortal-mode time), then
// hidden and white again.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

class PlayingViewController : public engine::Behaviour<PlayingViewController> {
 public:
  // The top bar's anchored height while hidden (above the screen's top edge) and shown.
  static constexpr float kTopBarHiddenY = 150.0f;
  static constexpr float kTopBarShownY = 0.0f;
  static constexpr float kTopBarSlideTime = 0.5f;
  // The meter shows only past this charge, so the flicker of a single held landing stays off
  // the screen.
  static constexpr float kMeterShowCharge = 0.07f;
  static constexpr glm::vec4 kChargingColor{1.0f, 1.0f, 1.0f, 1.0f};
  // The level bar's track: white laid thinly over the band's HUD stripe.
  static constexpr glm::vec4 kLevelBarTrack{1.0f, 1.0f, 1.0f, 0.32f};
  // The fill must read against its track on every band: white where the band's HUD colour is
  // dark enough, otherwise that colour darkened until it stands out.
  static constexpr float kMinLevelBarContrast = 3.0f;
  static glm::vec4 LevelBarTrackColor(const glm::vec4& hudColor);
  static glm::vec4 LevelBarFillColor(const glm::vec4& hudColor);
  // The glow's strength (0 to 1) `t` seconds into a fire of `duration` seconds.
  static float FireGlowStrength(float t, float duration);
  static constexpr glm::vec4 kDrainingColor{1.0f, 0.0f, 0.0f, 1.0f};
  // The warm pulse at the screen's edges while the ball burns: its colour at full strength,
  // its beat, and how it swells in and dies away at the fire's two ends.
  static constexpr glm::vec4 kFireGlowColor{1.0f, 0.45f, 0.08f, 0.55f};
  static constexpr float kFireGlowBeatsPerSecond = 2.5f;
  static constexpr float kFireGlowLow = 0.55f;
  static constexpr float kFireGlowFade = 0.3f;
  // The drain's length when no ball is there to say it (its own default).
  static constexpr float kFallbackImmortalModeTime = 3.0f;

  // ---- authored ----
  engine::RectTransform* topBarTrans = nullptr;
  engine::Text* currentLevelTxt = nullptr;
  engine::Text* nextLevelTxt = nullptr;
  engine::UiImage* levelSliderImg = nullptr;
  engine::Node* immortalModeTimeCountView = nullptr;
  engine::UiImage* immortalModeTimeSlider = nullptr;
  engine::UiImage* fireGlow = nullptr;
  engine::UiImage* topBarLeftCircle = nullptr;
  engine::UiImage* topBarRightCircle = nullptr;
  engine::UiImage* topBarStripe = nullptr;

  // The meter is draining (immortal mode running).
  bool isCountingImmortalMode = false;

  // Prepares the HUD; called by the in-game view every time play starts or resumes.
  void OnShow();
  // Share of the level's rings broken so far, from 0 to 1 (clamped).
  void UpdateLevelProgress(float levelProgress);
  // The ball's charge and the charge at which immortal mode starts, every frame.
  void UpdateImmortalModeTimeView(float currentTimeCount, float timeCountToEnableImmortalMode);

  // What the level bar shows.
  float levelProgress() const { return levelProgress_; }

  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void SetLevelFill(float fill);
  engine::Routine CRCountingImmortalMode();

  float levelProgress_ = 0.0f;
};
