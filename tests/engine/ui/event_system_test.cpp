/*
 * Checks which graphic a screen point hits and how presses, moves and releases become button
 * clicks. Raycast tests ask EventSystem directly about overlapping panels. Button tests queue
 * pointer events on Input, and these take effect only when Step runs a frame, so most checks
 * follow a Step or a helper such as Tap. Click, by contrast, calls the listeners straight away.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "ui_fixture.h"

using engine::Button;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::Input;
using engine::UiImage;
using ui_test::UiFixture;

namespace {

class RaycastTest : public UiFixture {
 protected:
  RaycastTest() {
    // Two overlapping panels; "Top" is the later sibling and therefore drawn on top.
    bottom = Panel(root, "Bottom", {0, 0}, {400, 400});
    // Canvas units are half a pixel here, around a centre of (270, 480). Bottom therefore spans x
    // 170..370 and Top, shifted by 50 pixels, 220..420, so they share 220..370.
    top = Panel(root, "Top", {100, 0}, {400, 400});
  }
  engine::Graphic* HitAt(glm::vec2 p) { return EventSystem::Raycast(p); }
  static constexpr glm::vec2 kOverlap{270 + 25, 480};  // inside both
  UiImage* bottom = nullptr;
  UiImage* top = nullptr;
};

TEST_F(RaycastTest, LaterSiblingWinsAndReorderingChangesTheWinner) {
  EXPECT_EQ(HitAt(kOverlap), top);
  EXPECT_EQ(HitAt({270 - 90, 480}), bottom) << "only the bottom panel covers this point";
  top->node()->SetSiblingIndex(0);
  EXPECT_EQ(HitAt(kOverlap), bottom);
}

TEST_F(RaycastTest, ChildIsHitBeforeItsParent) {
  UiImage* child = Panel(bottom->node(), "Child", {0, 0}, {50, 50});
  // Top also covers the centre and, as a later sibling of Bottom, would win over Bottom's child as
  // well.
  top->node()->SetActive(false);
  EXPECT_EQ(HitAt({270, 480}), child);
  // The child is only 25 pixels wide, so 60 pixels to the left its parent is hit again.
  EXPECT_EQ(HitAt({270 - 60, 480}), bottom);
}

TEST_F(RaycastTest, RaycastTargetOffLetsTheHitThrough) {
  top->SetRaycastTarget(false);
  EXPECT_EQ(HitAt(kOverlap), bottom);
}

TEST_F(RaycastTest, InactiveNodesAndDisabledGraphicsAreIgnored) {
  top->node()->SetActive(false);
  EXPECT_EQ(HitAt(kOverlap), bottom);
  // Made active again so that the next check depends on the disabled graphic alone.
  top->node()->SetActive(true);
  top->SetEnabled(false);
  EXPECT_EQ(HitAt(kOverlap), bottom);
}

TEST_F(RaycastTest, CanvasGroupThatDoesNotBlockRaycastsHidesItsWholeSubtree) {
  engine::RectTransform* group = Box(root, "Group", {0, 0}, {1080, 1920});
  group->node()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  // The group is a later sibling than Top, so this panel is in front of it whenever the group lets
  // hits through.
  UiImage* inside = Panel(group->node(), "Inside", {100, 0}, {400, 400});
  EXPECT_EQ(HitAt(kOverlap), top) << "the group's child is skipped, so the panel below is hit";
  group->node()->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
  EXPECT_EQ(HitAt(kOverlap), inside);
}

TEST_F(RaycastTest, FullScreenDecorationWithoutRaycastTargetDoesNotBlockPointerOverUi) {
  // Both panels cover the pressed point and would count as interface themselves.
  top->node()->SetActive(false);
  bottom->node()->SetActive(false);
  UiImage* veil = Panel(root, "Veil", {0, 0}, {0, 0});
  veil->node()->GetComponent<engine::RectTransform>()->StretchToParent();
  veil->SetColor({0, 0, 0, 0});
  veil->SetRaycastTarget(false);
  Input::QueuePress({270, 480});
  Step();
  EXPECT_FALSE(Input::IsPointerOverUI());
  veil->SetRaycastTarget(true);
  // No frame runs after the change, so the answer must reflect the current target flag and not one
  // stored at the press.
  EXPECT_TRUE(Input::IsPointerOverUI()) << "a transparent image that takes hits still blocks";
}

TEST_F(RaycastTest, PointerOverUiFollowsTheFirstTouch) {
  Input::QueuePress(kOverlap);
  Step();
  EXPECT_TRUE(Input::IsPointerOverUI());
  // The touch is still down and merely moves, to a point outside both panels.
  Input::QueueMove({20, 20});
  Step();
  EXPECT_FALSE(Input::IsPointerOverUI());
}

// ---------------------------------------------------------------- buttons

class ButtonTest : public UiFixture {
 protected:
  ButtonTest() {
    image = Panel(root, "Play", {0, 0}, {400, 200});
    button = image->node()->AddComponent<Button>();
    // The test framework builds a new fixture for each test, so the count starts at zero every
    // time.
    button->AddListener([this] { ++clicks; });
  }
  glm::vec2 centre() const { return CentreOf(image->node()); }
  static constexpr glm::vec2 kOutside{20, 20};

  UiImage* image = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClicksOnce) {
  Tap(centre());
  EXPECT_EQ(clicks, 1);
  // Further frames without input must not repeat the click.
  Step(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressOverAndReleaseElsewhereDoesNotClick) {
  Gesture(centre(), kOutside, 3);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, PressElsewhereAndReleaseOverDoesNotClick) {
  Gesture(kOutside, centre(), 3);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, LeavingAndComingBackBeforeReleaseStillClicks) {
  // Queued step by step instead of through Gesture, so that the pressed state can be checked on
  // the way out and back.
  Input::QueuePress(centre());
  Step();
  Input::QueueMove(kOutside);
  Step();
  EXPECT_FALSE(button->pressed());
  Input::QueueMove(centre());
  Step();
  EXPECT_TRUE(button->pressed());
  Input::QueueRelease(centre());
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableIgnoresThePointerAndShowsItsDisabledTint) {
  button->SetInteractable(false);
  Tap(centre());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->tint(), button->transition().disabled);
  button->Click();
  EXPECT_EQ(clicks, 0) << "scripts cannot click a disabled button either";
  button->SetInteractable(true);
  Tap(centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, CanvasGroupThatIsNotInteractableDisablesButtonsBelow) {
  // The group sits on the canvas root, two levels of concern away from the button's own flag: the
  // button stays interactable itself and is locked by its ancestor.
  root->AddComponent<CanvasGroup>()->SetInteractable(false);
  Tap(centre());
  EXPECT_EQ(clicks, 0);
}

// A scene change locks the interface while the next screen's buttons are enabled: unlocking
// it must bring their normal face back, not leave them looking disabled.
TEST_F(ButtonTest, ButtonsRepaintWhenTheirGroupIsLockedAndUnlocked) {
  CanvasGroup* group = root->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  // Switching the node off and on enables the button while the lock is in force, so its first face
  // after that is the disabled one.
  image->node()->SetActive(false);
  image->node()->SetActive(true);
  EXPECT_EQ(image->tint(), button->transition().disabled) << "enabled while locked";
  group->SetInteractable(true);
  EXPECT_EQ(image->tint(), button->transition().normal);
  group->SetInteractable(false);
  EXPECT_EQ(image->tint(), button->transition().disabled);
  group->SetEnabled(true);
  // The group's own flag is still not interactable; disabling the component is what lifts the
  // lock.
  group->SetEnabled(false);
  EXPECT_EQ(image->tint(), button->transition().normal) << "a switched-off group locks nothing";
}

TEST_F(ButtonTest, HeldPressTintsAndShrinksThenRestores) {
  Input::QueuePress(centre());
  Step();
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(image->tint(), button->transition().pressed);
  // Shrinking goes through a separate feedback scale on the RectTransform, and the tint is
  // likewise kept apart from the colour.
  EXPECT_FLOAT_EQ(image->node()->GetComponent<engine::RectTransform>()->feedbackScale(), 0.95f);
  EXPECT_EQ(image->color(), glm::vec4(1.0f)) << "the game's own colour is left alone";
  Input::QueueRelease(centre());
  Step();
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(image->tint(), button->transition().normal);
  EXPECT_FLOAT_EQ(image->node()->GetComponent<engine::RectTransform>()->feedbackScale(), 1.0f);
}

TEST_F(ButtonTest, LabelChildRoutesTheClickToItsButton) {
  // The label lies over the button's centre and takes the hit, but has no Button, so the click has
  // to travel up to its parent.
  Panel(image->node(), "Label", {0, 0}, {100, 50});
  Tap(centre());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheWholeUi) {
  button->RemoveAllListeners();
  // This destroys the button while its own listener is running. Afterwards image, button and root
  // all dangle, so the test may look only at the world.
  button->AddListener([this] { world.DestroyImmediate(root); });
  Tap(centre());
  EXPECT_EQ(world.Find("Canvas"), nullptr);
  Step(2);  // the frame goes on without the event system
}

TEST_F(ButtonTest, ListenersRunInOrderAndCanBeRemoved) {
  std::vector<int> order;
  button->RemoveAllListeners();
  button->AddListener([&] { order.push_back(1); });
  button->AddListener([&] { order.push_back(2); });
  // Click needs no frames: both listeners have run, in the order they were added, when it returns.
  button->Click();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  button->RemoveAllListeners();
  button->Click();
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(ButtonTest, ClickAtGoesThroughInputAndLandsOverTheNextFrames) {
  EXPECT_EQ(EventSystem::ClickAt(world.Find("Canvas/Play")), EventSystem::ClickResult::Queued);
  EXPECT_EQ(clicks, 0) << "nothing happens until the frames run";
  // The first frame delivers the press and the second the release; the click comes with the
  // release.
  Step();
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(clicks, 0);
  Step();
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ClickAtReportsWhyAControlCannotBeClicked) {
  EXPECT_EQ(EventSystem::ClickAt(nullptr), EventSystem::ClickResult::NoControl);
  // The canvas root exists but carries no Button, which is reported just like a null node.
  EXPECT_EQ(EventSystem::ClickAt(root), EventSystem::ClickResult::NoControl);
  button->SetInteractable(false);
  EXPECT_EQ(EventSystem::ClickAt(image->node()), EventSystem::ClickResult::NotInteractable);
  button->SetInteractable(true);
  // A later sibling over the button's centre, so a real tap there would land on the cover.
  UiImage* cover = Panel(root, "Cover", {0, 0}, {600, 600});
  EXPECT_EQ(EventSystem::ClickAt(image->node()), EventSystem::ClickResult::Covered);
  // The cover goes away first, leaving the inactive node as the only reason for refusal.
  cover->node()->SetActive(false);
  image->node()->SetActive(false);
  EXPECT_EQ(EventSystem::ClickAt(image->node()), EventSystem::ClickResult::Inactive);
  Step(3);
  EXPECT_EQ(clicks, 0) << "a refused click queues nothing";
}

}  // namespace
