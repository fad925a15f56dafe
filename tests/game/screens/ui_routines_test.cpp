// The director's slide, scale and fade routines, on a director of its own with no screens.
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "flow_fixture.h"
#include "game/screens/view_manager.h"

namespace {

using flow_test::kFrame;

// Each test gets its own world with one director and one element under a separate "Ui" node. The
// constructor runs a frame so that the director has started before a routine is asked of it. The
// world creates the nodes, so director and rect are plain pointers into it. The log guard is
// declared before the world and therefore outlives its teardown.
class UiRoutinesTest : public ::testing::Test {
 protected:
  UiRoutinesTest() {
    director = world.CreateNode("Director")->AddComponent<ViewManager>();
    rect = engine::RectTransform::Create(world.CreateNode("Ui"), "Element");
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  flow_test::QuietLog quiet;
  engine::World world;
  ViewManager* director = nullptr;
  engine::RectTransform* rect = nullptr;
};

TEST_F(UiRoutinesTest, ASlideTowardsWhereTheElementAlreadyIsLeavesItUntouched) {
  rect->SetAnchoredPosition({0.4f, -0.3f});  // (0, 0) to the nearest whole unit
  // The start of (500, 0) is far from where the element stands, so a routine that first put it at
  // the start would fail the check below.
  director->MoveRect(rect, {500.0f, 0.0f}, {0.0f, 0.0f}, ViewManager::kSlideTime);
  Frames(40);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.4f, -0.3f)) << "neither moved nor reset to the start";
}

TEST_F(UiRoutinesTest, ASlideOfNoTimeLeavesTheElementAtTheStart) {
  rect->SetAnchoredPosition({100.0f, 0.0f});
  // With no time to run in, the start is applied inside the call and the target is never reached,
  // not even ten frames later.
  director->MoveRect(rect, {300.0f, 20.0f}, {0.0f, 0.0f}, 0.0f);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(300.0f, 20.0f));
  Frames(10);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(300.0f, 20.0f));
}

TEST_F(UiRoutinesTest, ASlideMovesInItsFirstFrameEasesThroughTheMiddleAndEndsExactly) {
  rect->SetAnchoredPosition({700.0f, 5.0f});
  director->MoveRect(rect, {700.0f, 5.0f}, {0.0f, 5.0f}, 0.5f);
  const float first = rect->anchoredPosition().x;
  EXPECT_LT(first, 700.0f) << "the first step is taken as the slide starts";
  EXPECT_GT(first, 699.0f) << "ease in: the first step is tiny";
  Frames(14);  // 15 steps of a frame: half the time
  EXPECT_NEAR(rect->anchoredPosition().x, 350.0f, 0.5f);
  // That makes 35 steps where 30 fill the half second, so the slide is over and the exact
  // comparison holds.
  Frames(20);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.0f, 5.0f));
}

TEST_F(UiRoutinesTest, ASlideKeepsRunningWhileTheElementIsHidden) {
  rect->SetAnchoredPosition({700.0f, 0.0f});
  director->MoveRect(rect, {700.0f, 0.0f}, {0.0f, 0.0f}, 0.5f);
  // Hidden only after the slide has begun: the routine must not depend on the element's node being
  // active.
  rect->node()->SetActive(false);
  Frames(40);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.0f, 0.0f));
}

TEST_F(UiRoutinesTest, ASlideStandsStillWhileGameTimeDoes) {
  rect->SetAnchoredPosition({700.0f, 0.0f});
  director->MoveRect(rect, {700.0f, 0.0f}, {0.0f, 0.0f}, 0.5f);
  engine::Time::SetTimeScale(0.0f);
  // Read after the slide's first step, so it is the position reached and not the start. The 40
  // frames that follow would outlast the whole slide if time were running.
  const glm::vec2 held = rect->anchoredPosition();
  Frames(40);
  EXPECT_EQ(rect->anchoredPosition(), held);
  // The scale is set through a static call and is not part of this world, so it has to go back to
  // 1, both for the slide to finish and for later tests.
  engine::Time::SetTimeScale(1.0f);
  Frames(40);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.0f, 0.0f));
}

TEST_F(UiRoutinesTest, AScaleStartsAtOnceAndEndsOnTheTargetWithNoDepth) {
  rect->node()->SetLocalScale({1.0f, 1.0f, 1.0f});
  director->ScaleRect(rect, {0.5f, 0.5f}, {1.5f, 2.0f}, 0.5f);
  EXPECT_LT(rect->node()->localScale().x, 0.6f);
  Frames(40);
  // Start and target have two components only, and the depth of 1 set above ends as 0.
  EXPECT_EQ(rect->node()->localScale(), glm::vec3(1.5f, 2.0f, 0.0f));
}

TEST_F(UiRoutinesTest, AFadeKeepsTheColourAndEndsOnTheTargetAlpha) {
  auto* image = rect->node()->AddComponent<engine::UiImage>();
  image->SetColor({0.2f, 0.4f, 0.6f, 0.9f});
  director->FadeImage(image, 0.0f, 0.5f, 0.5f);
  EXPECT_LT(image->color().a, 0.01f) << "the start alpha is applied at once";
  Frames(40);
  // Only alpha follows the fade, from 0 to 0.5. The 0.9 the image had before plays no part.
  EXPECT_EQ(image->color(), glm::vec4(0.2f, 0.4f, 0.6f, 0.5f));
}

}  // namespace
