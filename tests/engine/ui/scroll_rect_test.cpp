/*
 * Plays synthetic touches into a ScrollRect and checks where its content goes and what it reports.
 * Each test starts from a masked viewport over a strip of pages, with handlers on the begin, drag
 * and end events that write to a shared log. Queued input is followed by Step, which runs the
 * frames that act on it. Touch points are in screen pixels and content positions in canvas units,
 * two to a pixel, so expected distances are double the finger's travel.
 */
#include "engine/ui/scroll_rect.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

using engine::Input;
using engine::RectTransform;
using engine::ScrollRect;
using ui_test::UiFixture;

namespace {

// A horizontal pager: a 600x400 viewport (300x200 px at the 540x960 test window's scale 0.5)
// over content three viewports wide, left-aligned, so 1200 canvas units are hidden.
class ScrollRectTest : public UiFixture {
 protected:
  // 1800 of content less 600 of viewport: x() is 0 at the first page and -1200 at the last.
  static constexpr float kHidden = 1200.0f;

  ScrollRectTest() {
    engine::UiImage* view = Panel(root, "Shop", {0, 0}, {600, 400});
    view->node()->AddComponent<engine::RectMask>();
    scroll = view->node()->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    content = RectTransform::Create(view->node(), "Content");
    // Pinned to the left edge and stretched in height, the content takes its full width from the
    // size delta, and a height delta of 0 means as tall as the viewport.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({1800, 0});
    for (int i = 0; i < 3; ++i) {
      engine::UiImage* page = Panel(content->node(), "Page" + std::to_string(i), {0, 0}, {600, 400});
      auto* rt = page->node()->GetComponent<RectTransform>();
      rt->SetAnchors({0, 0.5f}, {0, 0.5f});
      rt->SetPivot({0, 0.5f});
      rt->SetAnchoredPosition({600.0f * static_cast<float>(i), 0});
    }
    scroll->SetContent(content);
    scroll->onBeginDrag().Add<&ScrollRectTest::Began>(this);
    scroll->onDrag().Add<&ScrollRectTest::Dragged>(this);
    scroll->onEndDrag().Add<&ScrollRectTest::Ended>(this);
    centre = CentreOf(view->node());
  }

  void Began(glm::vec2 p) {
    log.push_back("begin");
    beganAt = p;
  }
  void Dragged(glm::vec2) {
    // Runs of drag events collapse into one entry, so the log shows the order of events whatever
    // the number of frames.
    if (log.empty() || log.back() != "drag") log.push_back("drag");
  }
  void Ended(glm::vec2 p) {
    log.push_back("end");
    endedAt = p;
    // Read inside the event, because inertia goes on changing the velocity in later frames.
    velocityAtEnd = scroll->velocity();
  }
  float x() const { return content->anchoredPosition().x; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  glm::vec2 centre{0.0f};
  std::vector<std::string> log;
  glm::vec2 beganAt{0.0f}, endedAt{0.0f}, velocityAtEnd{0.0f};
};

TEST_F(ScrollRectTest, DragMovesTheContentWithTheFingerAndEndsWithItsVelocity) {
  Input::QueuePress(centre);
  Step();
  for (int i = 1; i <= 10; ++i) {
    // Each move is measured from the centre, not from the last point: 15 px more per frame, 150 px
    // at the tenth. The release at that same point adds no travel.
    Input::QueueMove(centre - glm::vec2(15.0f * static_cast<float>(i), 0));
    Step();
  }
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(x(), -300.0f, 0.01f) << "150 px at scale 0.5 is 300 canvas units";
  Input::QueueRelease(centre - glm::vec2(150, 0));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "end"}));
  EXPECT_EQ(beganAt, centre) << "the drag starts where the finger went down";
  EXPECT_EQ(endedAt, centre - glm::vec2(150, 0));
  // 30 units a frame at 60 frames a second is about -1800 units a second, so this bound checks
  // direction and rough size only.
  EXPECT_LT(velocityAtEnd.x, -300.0f) << "moving left at 30 units a frame";
  EXPECT_EQ(velocityAtEnd.y, 0.0f);
  EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollRectTest, InertiaCarriesReleasedContentOnAndThenItComesToRest) {
  // 100 px is 200 canvas units, which leaves about 1000 of the 1200 hidden ones to coast through.
  Gesture(centre, centre - glm::vec2(100, 0), 5);
  const float atRelease = x();
  Step(10);
  EXPECT_LT(x(), atRelease - 20.0f) << "still coasting left";
  Step(600);
  // An exact comparison: the velocity has to become zero, not merely decay towards it.
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
  EXPECT_GE(x(), -kHidden - 0.5f) << "and never left beyond the end";
}

TEST_F(ScrollRectTest, ContentPulledPastTheStartStretchesLessThanTheFingerAndSpringsBack) {
  // The content already sits at its start, so a pull to the right has nothing to reveal. The
  // movement type is left at its default.
  Input::QueuePress(centre);
  Step();
  for (int i = 1; i <= 4; ++i) {
    Input::QueueMove(centre + glm::vec2(25.0f * static_cast<float>(i), 0));
    Step();
  }
  EXPECT_GT(x(), 20.0f);
  EXPECT_LT(x(), 200.0f) << "rubber band: less than the finger's 200 units";
  Input::QueueRelease(centre + glm::vec2(100, 0));
  Step(60);
  EXPECT_NEAR(x(), 0.0f, 0.5f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEnd) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  // The same 100 px pull to the right as in the elastic case, but checked without settling frames,
  // so a stretch still springing back would show.
  Gesture(centre, centre + glm::vec2(100, 0), 4);
  EXPECT_NEAR(x(), 0.0f, 0.01f);
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTrips) {
  for (float v : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    scroll->SetHorizontalNormalizedPosition(v);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), v, 1e-4f) << v;
    // Checked with no frame in between: the setter moves the content itself, 0.25 putting it at
    // -300.
    EXPECT_NEAR(x(), -v * kHidden, 0.02f) << v;
  }
  Step(30);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f) << "a set position stays put";
}

TEST_F(ScrollRectTest, SettingThePositionStopsCoasting) {
  scroll->SetVelocity({-500, 0});
  scroll->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_EQ(scroll->velocity().x, 0.0f);
}

TEST_F(ScrollRectTest, VerticalNormalizedPositionRunsFromBottomToTop) {
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  // Pinned to the top edge with a top pivot, y is 0 when the top shows and grows as the content
  // moves up. A height of 1000 in a viewport of 400 gives the range 0 to 600.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 1000});  // 600 hidden below the viewport
  content->SetAnchoredPosition({0, 0});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "showing the top";
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 0.02f) << "content moved up to show its bottom";
}

TEST_F(ScrollRectTest, ButtonOnAPageClicksOnATapButADragDoesNotClick) {
  int clicks = 0;
  engine::Node* page = world.Find("Canvas/Shop/Content/Page0");
  page->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.empty()) << "a tap is not a drag";
  // The press lands on the button, yet the drag reaches the ScrollRect on its ancestor and the
  // click is dropped.
  Gesture(centre, centre - glm::vec2(60, 0), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.front(), "begin");
}

TEST_F(ScrollRectTest, ViewportClipsDrawingAndHits) {
  Step();
  const engine::UiDrawList& list = canvas->drawList();
  // The pages draw inside the viewport: cut to it, or under a scissor of its rectangle.
  const glm::ivec4 viewport(270 - 150, 480 - 100, 300, 200);
  int inside = 0;
  for (const auto& c : list.commands()) {
    if (c.clip == viewport) ++inside;
    // A clip with a width counts only if it equals the viewport; commands without one are judged
    // by their vertices.
    if (c.clip.z != 0) continue;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
      const glm::vec2 p = list.vertices()[list.indices()[i]].position;
      if (p.x >= 120 && p.x <= 420 && p.y >= 380 && p.y <= 580) ++inside;
    }
  }
  EXPECT_GT(inside, 0) << "something of the pages is drawn";
  // Vertices of scissored commands are included, so the geometry itself has to end at 270 - 150
  // and 270 + 150.
  for (const auto& v : list.vertices()) {
    EXPECT_GE(v.position.x, 120.0f) << "nothing spills left of the viewport";
    EXPECT_LE(v.position.x, 420.0f) << "page 1, right of the viewport, is cut away";
  }
  // Page 1 lies right of the viewport: the point is inside its rectangle but outside the mask.
  const glm::vec2 beyond = centre + glm::vec2(200, 0);
  // The point is at x = 470, 50 px past the viewport's edge; page 1 spans 420 to 720.
  EXPECT_TRUE(
      world.Find("Canvas/Shop/Content/Page1")->GetComponent<RectTransform>()->ContainsScreenPoint(beyond));
  EXPECT_EQ(engine::EventSystem::Raycast(beyond), nullptr);
}

}  // namespace
