/*
 * Checks how a SnapScrollRect picks a page and brings the ScrollRect on the same node to it. Its
 * points hold one normalized position per page: SetPage jumps to one at once, while MoveToPage and
 * finished drags set lerp and let the following frames pull the content there. A slow drag settles
 * by distance alone, a quick flick also by its direction and starting page. The fixture records
 * page changes and click sounds, and most checks compare those, the index and the scroll position.
 */
#include "engine/ui/snap_scroll_rect.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using engine::Input;
using engine::RectTransform;
using engine::ScrollRect;
using engine::SnapScrollRect;
using ui_test::UiFixture;

namespace {

// Ten pages in a one-page viewport hide nine page widths, 5400 units, so page i rests at
// normalized position i / 9.
constexpr int kPages = 10;
constexpr float kPageWidth = 600.0f;

// Ten 600-wide pages side by side in a 600x400 viewport (300x200 px in the test window), with
// an indicator per page and a page label.
class SnapScrollRectTest : public UiFixture {
 protected:
  SnapScrollRectTest() {
    engine::UiImage* view = Panel(root, "Pager", {0, 0}, {kPageWidth, 400});
    view->node()->AddComponent<engine::RectMask>();
    scroll = view->node()->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    // The snap's speed is multiplied by this, so 1 keeps the per-frame fraction checked in the
    // MoveToPage test simple.
    scroll->SetElasticity(1.0f);
    content = RectTransform::Create(view->node(), "Content");
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({kPageWidth * kPages, 0});
    for (int i = 0; i < kPages; ++i) {
      auto* rt = Box(content->node(), "Page" + std::to_string(i), {kPageWidth * static_cast<float>(i), 0},
                     {kPageWidth, 400});
      rt->SetAnchors({0, 0.5f}, {0, 0.5f});
      rt->SetPivot({0, 0.5f});
      // The dots share one spot, since the tests look only at which of them is active.
      indicators.push_back(Box(root, "Dot" + std::to_string(i), {0, -300}, {10, 10})->node());
    }
    scroll->SetContent(content);
    label = Box(root, "Label", {0, 300}, {200, 60})->node()->AddComponent<engine::Text>();
    // Pages are counted when the pager wakes, so it comes after its content.
    snap = view->node()->AddComponent<SnapScrollRect>();
    snap->indicators = indicators;
    snap->tabName = label;
    snap->tabNamePrefix = "Ball ";
    snap->clickSound = [this] { ++clicks; };
    snap->onPageChanged().Add<&SnapScrollRectTest::Changed>(this);
    centre = CentreOf(view->node());
    // Runs a first frame with the indicators, label and listener already in place.
    Step();
  }

  void Changed(int page) { changes.push_back(page); }
  float Position() const { return scroll->horizontalNormalizedPosition(); }
  // Drags the content by `canvasUnits` (positive: towards higher pages) over `frames` frames.
  void Drag(float canvasUnits, int frames) {
    // Halved to turn canvas units into pixels, and subtracted because the finger goes left to
    // bring in higher pages. A long drag may leave the window: 1620 units end at x = 270 - 810 =
    // -540.
    const glm::vec2 to = centre - glm::vec2(canvasUnits * 0.5f, 0.0f);
    Input::QueuePress(centre);
    Step();
    for (int i = 1; i <= frames; ++i) {
      // The last step lands exactly on `to`, so the release adds no travel.
      Input::QueueMove(glm::mix(centre, to, static_cast<float>(i) / static_cast<float>(frames)));
      Step();
    }
    Input::QueueRelease(to);
    Step();
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  SnapScrollRect* snap = nullptr;
  engine::Text* label = nullptr;
  std::vector<engine::Node*> indicators;
  glm::vec2 centre{0.0f};
  std::vector<int> changes;
  int clicks = 0;
};

TEST_F(SnapScrollRectTest, CountsItsPagesAndSpreadsThePointsFromZeroToOne) {
  ASSERT_EQ(snap->screens, kPages);
  ASSERT_EQ(snap->points.size(), static_cast<std::size_t>(kPages));
  for (int i = 0; i < kPages; ++i) EXPECT_FLOAT_EQ(snap->points[static_cast<std::size_t>(i)], i / 9.0f) << i;
  EXPECT_FLOAT_EQ(snap->stepSize, 1.0f / 9.0f);
  // With a single page there is no gap to divide by, as 1 / (pages - 1) would be 1 / 0; the one
  // point is 0.
  snap->InitPoints(1);
  EXPECT_EQ(snap->points, std::vector<float>{0.0f});
  snap->InitPoints(0);
  EXPECT_TRUE(snap->points.empty());
  snap->SetPage(3);  // no pages: stays harmless
  EXPECT_EQ(snap->index, 0);
}

TEST_F(SnapScrollRectTest, SetPageClampsJumpsAndTellsEveryTime) {
  struct Case {
    int asked, page;
  };
  // 12 and -3 clamp to the end pages; the repeated 4 asks for the page already shown.
  for (const Case c : {Case{12, 9}, Case{-3, 0}, Case{4, 4}, Case{4, 4}}) {
    changes.clear();
    snap->SetPage(c.asked);
    EXPECT_EQ(snap->index, c.page) << c.asked;
    EXPECT_NEAR(Position(), c.page / 9.0f, 1e-4f) << "a jump lands at once";
    EXPECT_EQ(changes, std::vector<int>{c.page}) << "told even when the page stays";
    EXPECT_FALSE(snap->lerp);
    for (int i = 0; i < kPages; ++i) EXPECT_EQ(indicators[i]->activeSelf(), i == c.page);
  }
}

TEST_F(SnapScrollRectTest, PreviousPageOnTheFirstPageClicksStaysAndStillTells) {
  snap->SetPage(0);
  changes.clear();
  snap->PreviousPage();
  // One click after both calls: SetPage makes no sound, while the previous and next steps do, even
  // when clamped.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(snap->index, 0);
  EXPECT_EQ(changes, std::vector<int>{0});
  snap->NextPage();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(snap->index, 1);
}

TEST_F(SnapScrollRectTest, MoveToPageSnapsOverFramesAndStops) {
  snap->MoveToPage(6);
  EXPECT_TRUE(snap->lerp);
  EXPECT_NEAR(Position(), 0.0f, 1e-6f) << "a snap moves with the frames, not at once";
  Step();
  const float first = Position();
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 6 / 9.0f);
  // speed 10 x elasticity 1 x 1/60 s pulls a sixth of the way each frame.
  EXPECT_NEAR(first, 6 / 9.0f * (10.0f / 60.0f), 1e-3f);
  // Each frame leaves five sixths of the gap, which alone would never quite close, so the snap
  // also needs a point at which it counts as arrived and clears lerp.
  Step(300);
  EXPECT_FALSE(snap->lerp) << "the snap ends once the content sits on its page";
  EXPECT_NEAR(Position(), 6 / 9.0f, 1e-5f);
}

TEST_F(SnapScrollRectTest, SlowSwipeSettlesOnTheNearestPageAndTiesGoLow) {
  struct Case {
    float at;
    int page;
  };
  // 0.30 is 0.033 from 3/9 but 0.078 from 2/9, so page 3 wins. Positions stretched past either end
  // give the end page.
  for (const Case c : {Case{0.30f, 3}, Case{0.26f, 2}, Case{-0.2f, 0}, Case{1.3f, 9}, Case{0.0f, 0}})
    EXPECT_EQ(SnapScrollRect::FindNearest_SlowSwipe(c.at, snap->points), c.page) << c.at;
  // Five pages put the points on exact binary fractions, so 0.375 is exactly halfway.
  snap->InitPoints(5);
  // 0.375 is 0.125 from both 0.25 and 0.5; the lower page is kept, so a later point must be
  // strictly nearer to win.
  EXPECT_EQ(SnapScrollRect::FindNearest_SlowSwipe(0.375f, snap->points), 1);
  EXPECT_EQ(SnapScrollRect::FindNearest_SlowSwipe(0.625f, snap->points), 2);
}

TEST_F(SnapScrollRectTest, SlowDragOfThreeTenthsSnapsToPageThree) {
  // 0.30 of the 5400 hidden units, dragged over 18 frames (0.3 s): a slow swipe.
  Drag(0.30f * kPageWidth * (kPages - 1), 18);
  EXPECT_NEAR(Position(), 0.30f, 0.01f);
  // A slow drag has its page by the frame of the release, without the wait a flick has.
  EXPECT_EQ(snap->index, 3);
  EXPECT_TRUE(snap->lerp);
  Step(300);
  EXPECT_NEAR(Position(), 3 / 9.0f, 1e-4f);
}

TEST_F(SnapScrollRectTest, FlickPicksThePageFromWhereTheContentCoasted) {
  struct Case {
    int from, direction;
    float at;
    int page;
  };
  // From page 4 towards higher pages: 0.46 is within a fifth of a step of 4/9, 0.47 is not.
  for (const Case c : {Case{4, 1, 0.46f, 4}, Case{4, 1, 0.47f, 5}, Case{4, -1, 0.43f, 4},
                       Case{4, -1, 0.40f, 3}, Case{8, 1, 1.5f, 9}, Case{1, -1, -0.5f, 0}}) {
    // The fast choice reads the starting page and direction from the component, so they are set by
    // hand here. Downwards from 4/9 = 0.444, 0.43 is 0.014 away, within the fifth of a step
    // (0.022), and stays; 0.40 is 0.044 away and goes to page 3.
    snap->index = c.from;
    snap->direction = c.direction;
    EXPECT_EQ(snap->FindNearest_FastSwipe(c.at, snap->points), c.page) << c.from << " " << c.at;
  }
  snap->InitPoints(1);
  EXPECT_EQ(snap->FindNearest_FastSwipe(0.3f, snap->points), 0) << "one page has nowhere to go";
}

TEST_F(SnapScrollRectTest, QuickFlickGoesOnToTheNextPageInItsDirection) {
  snap->SetPage(4);
  Step();
  // Half a page in 4 frames: well under 0.15 s, and the content coasts on afterwards.
  Drag(kPageWidth * 0.3f, 4);
  // 1 stands for a flick towards higher pages.
  EXPECT_EQ(snap->direction, 1);
  EXPECT_EQ(snap->index, 4) << "the decision waits a moment";
  Step(8);
  // The finger moved the content 180 units, to about 0.478, still nearer to 4/9 than to 5/9; going
  // by the release point alone would have kept page 4.
  EXPECT_EQ(snap->index, 5);
  Step(300);
  EXPECT_NEAR(Position(), 5 / 9.0f, 1e-4f);
}

TEST_F(SnapScrollRectTest, PageLabelIsThePrefixAndThePageNumber) {
  snap->SetPage(0);
  EXPECT_EQ(label->text(), "Ball 1");
  snap->MoveToPage(7);
  // No frame has run since MoveToPage: the label names the target page while the content is still
  // at the first. Indexes count from 0 and labels from 1.
  EXPECT_EQ(label->text(), "Ball 8");
}

TEST_F(SnapScrollRectTest, ScaleItemRaisesTheCurrentPage) {
  snap->scaleItem.enabled = true;
  engine::Node* pages = content->node();
  snap->SetPage(2);
  // Children are in the order they were created, so child(2) is page 2.
  EXPECT_FLOAT_EQ(pages->child(2)->localScale().x, 1.2f) << "a jump scales at once";
  EXPECT_FLOAT_EQ(pages->child(3)->localScale().x, 1.0f);
  snap->MoveToPage(3);
  Step();
  const float midway = pages->child(3)->localScale().x;
  EXPECT_GT(midway, 1.0f);
  EXPECT_LT(midway, 1.2f);
  Step(30);  // past the 0.3 s of the tween
  EXPECT_FLOAT_EQ(pages->child(3)->localScale().x, 1.2f);
  // The page left behind shrinks back while the new one grows.
  EXPECT_FLOAT_EQ(pages->child(2)->localScale().x, 1.0f);
}

}  // namespace
