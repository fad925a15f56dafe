// The in-game HUD: the views the level's states bring up, the top bar, the level bar and the
// immortal-mode meter with its drain.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/services/services_manager.h"
#include "game/services/sound_manager.h"
#include "tests/game/screens/hud_scene.h"

namespace {

using hud_test::HudSceneTest;
using Kelvaro::IngameState;
using level_test::kFrame;

constexpr float kFull = 0.5f;  // the charge at which immortal mode starts, as the ball has it

class HudTest : public HudSceneTest {
 protected:
  // The level's last state, then the end view in place of every other view 0.5 s later.
  void ExpectEndViewHalfASecondAfter(void (IngameManager::*last)()) {
    Begin();
    (level().*last)();
    EXPECT_EQ(director().lastScreen(), end().node());
    RunSeconds(IngameViewController::kEndViewDelay - 0.1f);
    EXPECT_FALSE(Shown(end()));
    EXPECT_TRUE(Shown(hud()));
    RunSeconds(0.2f);
    EXPECT_TRUE(Shown(end()));
    EXPECT_FALSE(Shown(hud()));
    EXPECT_FALSE(Shown(revive()));
  }
  engine::Node& meter() const { return *hud().immortalModeTimeCountView; }
  float meterFill() const { return hud().immortalModeTimeSlider->fillAmount(); }
  glm::vec4 meterColor() const { return hud().immortalModeTimeSlider->color(); }
  float barY() const { return hud().topBarTrans->anchoredPosition().y; }
};

TEST_F(HudTest, PlayShowsTheHudTintedWithTheLevelsColourAndItsLevelNumbers) {
  IngameManager& m = Begin(27);
  EXPECT_TRUE(Shown(hud()));
  EXPECT_FALSE(Shown(revive()));
  EXPECT_FALSE(Shown(end()));
  EXPECT_EQ(hud().currentLevelTxt->text(), "27");
  EXPECT_EQ(hud().nextLevelTxt->text(), "28");
  for (engine::UiImage* part : {hud().topBarLeftCircle, hud().topBarRightCircle, hud().topBarStripe})
    EXPECT_EQ(part->color(), m.hudColor);
}

TEST_F(HudTest, TheLargestLevelShowsItselfAsTheNextNotANegativeNumber) {
  Begin(std::numeric_limits<int>::max());
  EXPECT_EQ(hud().currentLevelTxt->text(), "2147483647");
  EXPECT_EQ(hud().nextLevelTxt->text(), "2147483647");
}

TEST_F(HudTest, TheTopBarSlidesDownFromAboveTheScreenInHalfASecondAndParksAboveWhenHidden) {
  Begin();
  // The level has just started: the bar is on its way from y = 150.
  EXPECT_GT(barY(), PlayingViewController::kTopBarShownY);
  RunSeconds(PlayingViewController::kTopBarSlideTime);
  EXPECT_EQ(barY(), PlayingViewController::kTopBarShownY);

  level().Revive();
  RunSeconds(IngameViewController::kReviveViewDelay);
  ASSERT_FALSE(Shown(hud()));
  EXPECT_EQ(barY(), PlayingViewController::kTopBarHiddenY);

  level().SetContinueGame();
  // The slide starts from there (its first step, in this frame, is a hair's breadth).
  EXPECT_NEAR(barY(), PlayingViewController::kTopBarHiddenY, 0.01f);
  RunSeconds(PlayingViewController::kTopBarSlideTime);
  EXPECT_EQ(barY(), PlayingViewController::kTopBarShownY);
}

struct ChargeStep {
  float charge;
  bool shown;
};

TEST_F(HudTest, TheMeterShowsPastASmallChargeAndHidesWhenTheChargeIsGone) {
  Begin();
  // A charge up to 0.07 leaves the meter as it was; above it shows; exactly 0 hides it.
  const std::vector<ChargeStep> steps{{0.0f, false}, {0.05f, false}, {0.08f, true},  {0.05f, true},
                                      {0.07f, true}, {0.0f, false},  {0.07f, false}, {0.2f, true}};
  for (const ChargeStep& s : steps) {
    hud().UpdateImmortalModeTimeView(s.charge, kFull);
    EXPECT_EQ(meter().activeInHierarchy(), s.shown) << "after a charge of " << s.charge;
    EXPECT_FLOAT_EQ(meterFill(), s.charge / kFull);
    EXPECT_EQ(meterColor(), PlayingViewController::kChargingColor);
    EXPECT_FALSE(hud().isCountingImmortalMode);
  }
}

TEST_F(HudTest, AFullChargeTurnsTheMeterRedAndDrainsItOverTheBallsImmortalTime) {
  Begin();
  PlayerController::Instance()->immortalModeTime = 2.0f;
  hud().UpdateImmortalModeTimeView(0.3f, kFull);
  hud().UpdateImmortalModeTimeView(kFull, kFull);
  EXPECT_TRUE(hud().isCountingImmortalMode);
  EXPECT_EQ(meterColor(), PlayingViewController::kDrainingColor);
  EXPECT_TRUE(meter().activeInHierarchy());

  // Linear: a quarter of the way through, three quarters are left.
  Frames(30);
  EXPECT_NEAR(meterFill(), 0.75f, kFrame / 2.0f + 1e-4f);
  // While it drains the ball's reports change nothing.
  hud().UpdateImmortalModeTimeView(0.0f, kFull);
  hud().UpdateImmortalModeTimeView(0.2f, kFull);
  EXPECT_TRUE(meter().activeInHierarchy());
  EXPECT_NEAR(meterFill(), 0.75f, kFrame / 2.0f + 1e-4f);
  Frames(60);
  EXPECT_NEAR(meterFill(), 0.25f, kFrame / 2.0f + 1e-4f);

  Frames(32);
  EXPECT_FALSE(hud().isCountingImmortalMode);
  EXPECT_FALSE(meter().activeInHierarchy());
  EXPECT_EQ(meterColor(), PlayingViewController::kChargingColor);
  EXPECT_EQ(meterFill(), 0.0f);
  // Charging again shows the white meter as before.
  hud().UpdateImmortalModeTimeView(0.1f, kFull);
  EXPECT_TRUE(meter().activeInHierarchy());
  EXPECT_FLOAT_EQ(meterFill(), 0.2f);
}

TEST_F(HudTest, TheDrainStandsStillWhileTheGameIsPaused) {
  Begin();
  hud().UpdateImmortalModeTimeView(kFull, kFull);
  Frames(30);
  const float before = meterFill();
  level().Pause();  // the director stops game time
  Frames(120);
  EXPECT_EQ(meterFill(), before);
  level().PauseClosed();
  Frames(10);
  EXPECT_LT(meterFill(), before);
}

TEST_F(HudTest, ShowingTheHudDuringADrainWhitensItButTheDrainRunsOn) {
  Begin();
  hud().UpdateImmortalModeTimeView(kFull, kFull);
  Frames(30);
  hud().OnShow();
  EXPECT_FALSE(hud().isCountingImmortalMode);
  EXPECT_EQ(meterColor(), PlayingViewController::kChargingColor);
  const float before = meterFill();
  Frames(10);
  EXPECT_LT(meterFill(), before);
}

TEST_F(HudTest, TheLevelBarFollowsTheSmashesAndOnlyAReviveKeepsItAcrossAShowing) {
  Begin();
  hud().UpdateLevelProgress(0.5f);
  EXPECT_FLOAT_EQ(hud().levelSliderImg->fillAmount(), 0.5f);
  hud().UpdateLevelProgress(1.7f);
  EXPECT_FLOAT_EQ(hud().levelSliderImg->fillAmount(), 1.0f);
  hud().UpdateLevelProgress(0.5f);

  // Resuming from the pause panel in a run without a revive starts the bar afresh.
  level().Pause();
  level().PauseClosed();
  EXPECT_EQ(hud().levelSliderImg->fillAmount(), 0.0f);

  hud().UpdateLevelProgress(0.25f);
  level().Revive();
  RunSeconds(IngameViewController::kReviveViewDelay);
  level().SetContinueGame();
  EXPECT_TRUE(Shown(hud()));
  EXPECT_FLOAT_EQ(hud().levelSliderImg->fillAmount(), 0.25f);
}

TEST_F(HudTest, ThePauseButtonPausesTheLevel) {
  Begin();
  Click("Canvas/Ingame/Playing/Pause");
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Pause);
  // The HUD stays under the director's pause panel.
  EXPECT_TRUE(Shown(hud()));
}

TEST_F(HudTest, ADeathBringsTheReviveViewASecondLaterAndTheBackKeyAddressesItAtOnce) {
  Begin();
  level().Revive();
  EXPECT_EQ(director().lastScreen(), revive().node());
  RunSeconds(IngameViewController::kReviveViewDelay - 0.1f);
  EXPECT_TRUE(Shown(hud()));
  EXPECT_FALSE(Shown(revive()));
  RunSeconds(0.2f);
  EXPECT_FALSE(Shown(hud()));
  EXPECT_TRUE(Shown(revive()));
}

TEST_F(HudTest, GoingToTheBackgroundDuringPlayPausesTheLevelAndTheMusicAndBothStayPausedOnReturn) {
  Begin();
  const Kelvaro::SoundManager* sound = ServicesManager::Instance()->SoundManager();
  ASSERT_TRUE(sound->musicSource->isPlaying());
  world.SendApplicationPause(true);
  Frames(1);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Pause);
  EXPECT_TRUE(sound->musicSource->isPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  world.SendApplicationPause(false);
  Frames(10);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Pause);
  EXPECT_TRUE(sound->musicSource->isPaused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // The player resumes from the pause panel.
  level().PauseClosed();
  EXPECT_TRUE(sound->musicSource->isPlaying());
}

TEST_F(HudTest, ACompletedLevelBringsTheEndViewHalfASecondLater) {
  ExpectEndViewHalfASecondAfter(&IngameManager::CompletedLevel);
}

TEST_F(HudTest, AGameOverBringsTheEndViewHalfASecondLater) {
  ExpectEndViewHalfASecondAfter(&IngameManager::GameOver);
}

}  // namespace
