/*
 * Drives a show/hide clip through the "show" parameter and checks the alpha, scale and touch
 * blocking it produces on a panel. SetBool starts a transition, Step runs frames that advance it,
 * and the tests read the result from the panel's CanvasGroup and node scale.
 */
#include "engine/ui/animator.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

using engine::Animator;
using engine::BoolClip;
using engine::CanvasGroup;
using engine::Time;
using ui_test::UiFixture;

namespace {

class AnimatorTest : public UiFixture {
 protected:
  AnimatorTest() {
    panel = Panel(root, "Toast", {0, 0}, {600, 200});
    anim = panel->node()->AddComponent<Animator>();
    anim->AddClip(BoolClip::ShowHide("show"));
  }
  // The tests never add a CanvasGroup themselves; the first one asserts that the setup has brought
  // one.
  CanvasGroup* group() const { return panel->node()->GetComponent<CanvasGroup>(); }
  float scale() const { return panel->node()->localScale().x; }

  engine::UiImage* panel = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheHiddenPoseThatTakesNoTouches) {
  ASSERT_NE(group(), nullptr);
  EXPECT_FLOAT_EQ(group()->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(scale(), 0.8f);
  EXPECT_FALSE(group()->blocksRaycasts());
  EXPECT_EQ(engine::EventSystem::Raycast(CentreOf(panel->node())), nullptr);
}

TEST_F(AnimatorTest, ShowAndHideReachTheirEndValues) {
  anim->SetBool("show", true);
  EXPECT_TRUE(anim->GetBool("show"));
  // No frame has run yet: touch blocking switches with the parameter, while alpha and scale take
  // time.
  EXPECT_TRUE(group()->blocksRaycasts()) << "clickable from the moment it starts showing";
  Step(8);
  EXPECT_TRUE(anim->IsInTransition()) << "0.25 s is not over after 8 frames";
  EXPECT_GT(group()->alpha(), 0.5f);
  // Together with the first 8 this makes 18 frames, enough to pass the clip's 0.25 s.
  Step(10);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_FLOAT_EQ(group()->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(scale(), 1.0f);

  anim->SetBool("show", false);
  // Hiding releases touches at once, although the panel is still fully visible.
  EXPECT_FALSE(group()->blocksRaycasts());
  Step(18);
  EXPECT_FLOAT_EQ(group()->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(scale(), 0.8f);
}

TEST_F(AnimatorTest, RunsWhileTheGameIsPausedOnUnscaledTime) {
  Time::SetTimeScale(0.0f);
  anim->SetBool("show", true);
  Step(18);
  EXPECT_FLOAT_EQ(group()->alpha(), 1.0f);
  // The time scale is static state, so it must go back to 1 or later tests would run paused.
  Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, ScaledTimeModeStandsStillAtTimeScaleZero) {
  anim->SetUpdateMode(Animator::UpdateMode::ScaledTime);
  Time::SetTimeScale(0.0f);
  anim->SetBool("show", true);
  Step(18);
  EXPECT_FLOAT_EQ(group()->alpha(), 0.0f);
  Time::SetTimeScale(1.0f);
  // The transition was held, not lost: it completes once scaled time moves again.
  Step(18);
  EXPECT_FLOAT_EQ(group()->alpha(), 1.0f);
}

TEST_F(AnimatorTest, FlippingMidwayReversesWithoutAJump) {
  anim->SetBool("show", true);
  Step(6);
  const float before = group()->alpha();
  anim->SetBool("show", false);
  Step();
  EXPECT_LT(group()->alpha(), before);
  // One frame may take off only a small part of the alpha; snapping to the hidden pose would drop
  // by the whole of it.
  EXPECT_GT(group()->alpha(), before - 0.25f);
}

TEST_F(AnimatorTest, HiddenPanelLetsClicksReachTheButtonBelow) {
  int clicks = 0;
  engine::UiImage* below = Panel(root, "Below", {0, 0}, {600, 200});
  // Created after the toast, it would be drawn over it; index 0 moves it underneath.
  below->node()->SetSiblingIndex(0);
  below->node()->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });
  Tap(CentreOf(below->node()));
  EXPECT_EQ(clicks, 1);
  anim->SetBool("show", true);
  Step(18);
  Tap(CentreOf(below->node()));
  EXPECT_EQ(clicks, 1) << "the shown panel is on top and takes the tap";
}

TEST_F(AnimatorTest, SnapJumpsToTheParameterPose) {
  anim->SetBool("show", true);
  // No Step follows, so the end pose must be applied within the call itself.
  anim->Snap();
  EXPECT_FLOAT_EQ(group()->alpha(), 1.0f);
  EXPECT_FALSE(anim->IsInTransition());
}

}  // namespace
