#include "game/screens/playing_view_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/color_contrast.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/ball/player_controller.h"
#include "game/foundation/easy_type.h"
#include "game/level/ingame_manager.h"
#include "game/screens/view_manager.h"

void PlayingViewController::RemapReferences(const engine::Remap& remap) {
  topBarTrans = remap(topBarTrans);
  currentLevelTxt = remap(currentLevelTxt);
  nextLevelTxt = remap(nextLevelTxt);
  levelSliderImg = remap(levelSliderImg);
  immortalModeTimeCountView = remap(immortalModeTimeCountView);
  immortalModeTimeSlider = remap(immortalModeTimeSlider);
  fireGlow = remap(fireGlow);
  topBarLeftCircle = remap(topBarLeftCircle);
  topBarRightCircle = remap(topBarRightCircle);
  topBarStripe = remap(topBarStripe);
}

glm::vec4 PlayingViewController::LevelBarTrackColor(const glm::vec4& hudColor) {
  return engine::Over(kLevelBarTrack, {glm::vec3(hudColor), 1.0f});
}

glm::vec4 PlayingViewController::LevelBarFillColor(const glm::vec4& hudColor) {
  const glm::vec4 track = LevelBarTrackColor(hudColor);
  constexpr glm::vec4 kWhite{1.0f};
  if (engine::ContrastRatio(kWhite, track) >= kMinLevelBarContrast) return kWhite;
  // Darken in small steps so the fill keeps the band's hue as far as legibility allows.
  constexpr float kStep = 0.9f;
  glm::vec3 c = glm::vec3(hudColor);
  for (int i = 0; i < 40 && engine::ContrastRatio({c, 1.0f}, track) < kMinLevelBarContrast; ++i) c *= kStep;
  return {c, 1.0f};
}

void PlayingViewController::OnDisable() {
  // Parked above the screen at once, so the next showing slides the bar down into view.
  if (topBarTrans) topBarTrans->SetAnchoredPosition({topBarTrans->anchoredPosition().x, kTopBarHiddenY});
  // Hiding stops the drain's routine: its glow must not outlive it.
  if (fireGlow) fireGlow->node()->SetActive(false);
}

void PlayingViewController::OnShow() {
  IngameManager* level = IngameManager::Instance();
  if (!level) {
    engine::log::Warn("HUD shown with no level running: it keeps what it showed last");
    return;
  }
  for (engine::UiImage* part : {topBarLeftCircle, topBarRightCircle, topBarStripe})
    if (part) part->SetColor(level->hudColor);
  if (levelSliderImg) levelSliderImg->SetColor(LevelBarFillColor(level->hudColor));

  if (topBarTrans) {
    const glm::vec2 from = topBarTrans->anchoredPosition();
    const glm::vec2 to{from.x, kTopBarShownY};
    if (ViewManager* director = ViewManager::Instance()) {
      director->MoveRect(topBarTrans, from, to, kTopBarSlideTime);
    } else {
      topBarTrans->SetAnchoredPosition(to);
    }
  }

  if (immortalModeTimeSlider) immortalModeTimeSlider->SetColor(kChargingColor);
  isCountingImmortalMode = false;

  if (currentLevelTxt) currentLevelTxt->SetText(std::to_string(level->CurrentLevel()));
  // The last level has no next one: the bar then ends on the level itself, as the save does.
  if (nextLevelTxt)
    nextLevelTxt->SetText(std::to_string(IngameManager::NextSavedLevel(level->CurrentLevel())));

  // After a revive the bar keeps the run's progress; every other start of play shows a fresh
  // bar until the next smash reports the true share.
  if (!level->IsRevived()) SetLevelFill(0.0f);
}

void PlayingViewController::SetLevelFill(float fill) {
  levelProgress_ = std::clamp(fill, 0.0f, 1.0f);
  if (levelSliderImg) levelSliderImg->SetFillAmount(levelProgress_);
}

void PlayingViewController::UpdateLevelProgress(float levelProgress) { SetLevelFill(levelProgress); }

void PlayingViewController::UpdateImmortalModeTimeView(float currentTimeCount,
                                                       float timeCountToEnableImmortalMode) {
  if (isCountingImmortalMode) return;  // the drain owns the meter
  if (immortalModeTimeCountView) {
    const bool shown = immortalModeTimeCountView->activeInHierarchy();
    if (currentTimeCount > kMeterShowCharge && !shown) {
      immortalModeTimeCountView->SetActive(true);
    } else if (currentTimeCount <= 0.0f && shown) {
      immortalModeTimeCountView->SetActive(false);
    }
  }
  if (!immortalModeTimeSlider) return;
  immortalModeTimeSlider->SetFillAmount(currentTimeCount / timeCountToEnableImmortalMode);
  if (immortalModeTimeSlider->fillAmount() == 1.0f) {
    immortalModeTimeSlider->SetColor(kDrainingColor);
    isCountingImmortalMode = true;
    StartRoutine(CRCountingImmortalMode());
  }
}

float PlayingViewController::FireGlowStrength(float t, float duration) {
  const float beat = 0.5f + 0.5f * std::cos(t * kFireGlowBeatsPerSecond * 2.0f * std::numbers::pi_v<float>);
  const float pulse = kFireGlowLow + (1.0f - kFireGlowLow) * beat;
  const float in = std::clamp(t / kFireGlowFade, 0.0f, 1.0f);
  const float out = std::clamp((duration - t) / kFireGlowFade, 0.0f, 1.0f);
  return pulse * std::min(in, out);
}

engine::Routine PlayingViewController::CRCountingImmortalMode() {
  // The drain runs on time alone, for as long as the ball's own immortal mode lasts.
  const PlayerController* ball = PlayerController::Instance();
  const float countingTime = ball ? ball->ImmortalModeTime() : kFallbackImmortalModeTime;
  float t = 0.0f;
  if (fireGlow) fireGlow->node()->SetActive(true);
  while (t < countingTime) {
    t += engine::Time::deltaTime();
    const float blend = std::clamp(t / countingTime, 0.0f, 1.0f);
    if (immortalModeTimeSlider)
      immortalModeTimeSlider->SetFillAmount(1.0f - EasyType::MatchedLerpType(LerpType::Linear, blend));
    if (fireGlow)
      fireGlow->SetColor({glm::vec3(kFireGlowColor), kFireGlowColor.a * FireGlowStrength(t, countingTime)});
    co_await engine::NextFrame{};
  }
  if (fireGlow) fireGlow->node()->SetActive(false);
  if (immortalModeTimeSlider) immortalModeTimeSlider->SetColor(kChargingColor);
  if (immortalModeTimeCountView) immortalModeTimeCountView->SetActive(false);
  isCountingImmortalMode = false;
}
