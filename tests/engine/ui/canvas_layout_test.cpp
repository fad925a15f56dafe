/*
 * Checks how a canvas scales to the window and how anchors, pivots, offsets and node transforms
 * turn into rectangles. Elements are laid out in canvas units with y going up, while worldRect
 * gives window pixels with y going down, so expected values are multiplied by the scale and often
 * flipped. The parameterised suite repeats the general rules on several window shapes; the fixed
 * suite uses a scale of exactly 0.5 so that results can be worked out by hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using engine::Canvas;
using engine::RectTransform;
using engine::UiRect;

namespace {

// Compares in whatever space the rectangle is in. For a worldRect, min is the top-left corner in
// window pixels.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size, float tol = 0.01f) {
  EXPECT_NEAR(r.min.x, min.x, tol);
  EXPECT_NEAR(r.min.y, min.y, tol);
  EXPECT_NEAR(r.size.x, size.x, tol);
  EXPECT_NEAR(r.size.y, size.y, tol);
}

struct Screen {
  const char* name;
  glm::ivec2 size;
};

class CanvasLayoutTest : public ::testing::TestWithParam<Screen> {
 protected:
  // The window size is set first, so the canvas is created at the shape under test.
  CanvasLayoutTest() {
    engine::Input::SetScreenSize(GetParam().size);
    root = world.CreateNode("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
  }
  glm::vec2 screen() const { return glm::vec2(GetParam().size); }

  engine::World world;
  engine::Node* root = nullptr;
  Canvas* canvas = nullptr;
};

// For example, against a 1080x1920 reference the 768x1024 tablet gives 0.711 by width and 0.533 by
// height, and the scale lands at about 0.616.
TEST_P(CanvasLayoutTest, ScaleLiesBetweenMatchingWidthAndMatchingHeight) {
  const float byWidth = screen().x / Canvas::kReferenceResolution.x;
  const float byHeight = screen().y / Canvas::kReferenceResolution.y;
  const float s = canvas->scaleFactor();
  EXPECT_GE(s, std::min(byWidth, byHeight) - 1e-5f);
  EXPECT_LE(s, std::max(byWidth, byHeight) + 1e-5f);
  // Half-and-half in log space is the geometric mean of the two.
  EXPECT_NEAR(s * s, byWidth * byHeight, 1e-5f);
  EXPECT_NEAR(canvas->size().x * s, screen().x, 0.01f);
  EXPECT_NEAR(canvas->size().y * s, screen().y, 0.01f);
}

TEST_P(CanvasLayoutTest, CornerAnchoredElementsKeepTheirMarginsInCanvasUnits) {
  const float s = canvas->scaleFactor();
  RectTransform* topLeft = RectTransform::Create(root, "TopLeft");
  topLeft->SetAnchors({0, 1}, {0, 1});
  topLeft->SetPivot({0, 1});
  topLeft->SetAnchoredPosition({40, -60});
  topLeft->SetSizeDelta({120, 100});
  // The offset of -60 points down from the top anchor, so it becomes +60 * s in window pixels.
  ExpectRect(topLeft->worldRect(), {40 * s, 60 * s}, {120 * s, 100 * s});

  RectTransform* bottomRight = RectTransform::Create(root, "BottomRight");
  bottomRight->SetAnchors({1, 0}, {1, 0});
  bottomRight->SetPivot({1, 0});
  bottomRight->SetAnchoredPosition({-40, 60});
  bottomRight->SetSizeDelta({120, 100});
  // Both 160s are margin plus size: 40 + 120 across and 60 + 100 down, measured back from the far
  // window edges.
  ExpectRect(bottomRight->worldRect(), {screen().x - 160 * s, screen().y - 160 * s}, {120 * s, 100 * s});
}

TEST_P(CanvasLayoutTest, StretchedElementFollowsTheWindowMinusItsMargins) {
  const float s = canvas->scaleFactor();
  RectTransform* panel = RectTransform::Create(root, "Panel");
  panel->SetAnchors({0, 0}, {1, 1});
  // With stretched anchors the size delta is added to the anchor span, so a negative value is a
  // margin. The default pivot splits it evenly: 40 units left and right, 100 above and below.
  panel->SetSizeDelta({-80, -200});
  ExpectRect(panel->worldRect(), {40 * s, 100 * s}, {screen().x - 80 * s, screen().y - 200 * s});
  EXPECT_NEAR(panel->rect().size.x, canvas->size().x - 80, 0.01f);
}

TEST_P(CanvasLayoutTest, CentredButtonStaysCentredWithItsAspectAndAReadableSize) {
  RectTransform* button = RectTransform::Create(root, "Play");
  button->SetSizeDelta({600, 200});
  const UiRect r = button->worldRect();
  EXPECT_NEAR(r.center().x, screen().x / 2, 0.01f);
  EXPECT_NEAR(r.center().y, screen().y / 2, 0.01f);
  EXPECT_NEAR(r.size.x / r.size.y, 3.0f, 1e-4f);
  // Between the width-matched and the height-matched sizes: never squeezed by one axis only.
  const float byWidth = 600 * screen().x / Canvas::kReferenceResolution.x;
  const float byHeight = 600 * screen().y / Canvas::kReferenceResolution.y;
  EXPECT_GE(r.size.x, std::min(byWidth, byHeight) - 0.01f);
  EXPECT_LE(r.size.x, std::max(byWidth, byHeight) + 0.01f);
  // Still well inside the window on every shape.
  EXPECT_LT(r.size.x, 0.7f * screen().x);
  // With a 1080x1920 reference the share of the width runs from about 0.48 on the tablet to 0.62
  // on the 9x20 phone, so both limits leave some room.
  EXPECT_GT(r.size.x, 0.4f * screen().x);
}

// The tablet is wider than the reference shape and the tall phones narrower, so matching by width
// gives the larger scale on one and the smaller on the others. The names become test name
// suffixes, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PhoneAndTabletShapes, CanvasLayoutTest,
                         ::testing::Values(Screen{"Phone9x16", {540, 960}},
                                           Screen{"Phone9x19_5", {540, 1170}},
                                           Screen{"Phone9x20", {540, 1200}},
                                           Screen{"Tablet3x4", {768, 1024}}),
                         [](const auto& param) { return std::string(param.param.name); });

class RectTransformTest : public ::testing::Test {
 protected:
  RectTransformTest() {
    engine::Input::SetScreenSize({540, 960});  // scale 0.5 exactly: canvas 1080x1920
    root = world.CreateNode("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  engine::World world;
  engine::Node* root = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, ReferenceWindowMapsCanvasUnitsAtHalfScale) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(canvas->size().x, 1080.0f);
  EXPECT_FLOAT_EQ(canvas->size().y, 1920.0f);
}

TEST_F(RectTransformTest, ChildAnchorsResolveAgainstTheParentChain) {
  RectTransform* bar = RectTransform::Create(root, "TopBar");
  bar->SetAnchors({0, 1}, {1, 1});
  bar->SetPivot({0.5f, 1});
  bar->SetSizeDelta({-100, 200});  // 980 wide, 200 high, along the top
  RectTransform* dot = RectTransform::Create(bar->node(), "RightDot");
  dot->SetAnchors({1, 0.5f}, {1, 0.5f});
  dot->SetPivot({1, 0.5f});
  dot->SetAnchoredPosition({-10, 0});
  dot->SetSizeDelta({80, 80});
  // Canvas: bar spans x 50..1030, y 1720..1920; the dot's right edge is 10 in from the bar's.
  ExpectRect(bar->worldRect(), {25, 0}, {490, 100});
  // In canvas units the dot spans x 940..1020 and y 1780..1860. Its top is 1920 - 1860 = 60 below
  // the canvas top, which at half scale puts its corner at (470, 30) in the window.
  ExpectRect(dot->worldRect(), {(1020 - 80) * 0.5f, (200 - 140) * 0.5f}, {40, 40});
}

TEST_F(RectTransformTest, AnchoredPositionYGoesUpAndSlidesTheBarOffScreen) {
  RectTransform* bar = RectTransform::Create(root, "TopBar");
  bar->SetAnchors({0, 1}, {1, 1});
  bar->SetPivot({0.5f, 1});
  bar->SetSizeDelta({0, 150});
  // The pivot is on the bar's top edge, so raising it by its own height of 150 leaves the bottom
  // edge exactly on the window's top.
  bar->SetAnchoredPosition({0, 150});
  EXPECT_NEAR(bar->worldRect().max().y, 0.0f, 0.01f) << "hidden just above the window";
  bar->SetAnchoredPosition({0, 0});
  EXPECT_NEAR(bar->worldRect().min.y, 0.0f, 0.01f);
}

TEST_F(RectTransformTest, SetSizeAccountsForStretchedAnchors) {
  RectTransform* panel = RectTransform::Create(root, "Panel");
  panel->SetAnchors({0, 0}, {0.5f, 1});
  panel->SetSize({300, 400});
  EXPECT_NEAR(panel->rect().size.x, 300.0f, 1e-3f);
  EXPECT_NEAR(panel->rect().size.y, 400.0f, 1e-3f);
  // The anchors already span half of 1080, so a width of 300 needs a delta of -240.
  EXPECT_NEAR(panel->sizeDelta().x, 300.0f - 540.0f, 1e-3f);
}

TEST_F(RectTransformTest, NodeScaleAndZRotationApplyAboutThePivot) {
  RectTransform* box = RectTransform::Create(root, "Box");
  box->SetSizeDelta({200, 100});
  box->node()->SetLocalScale({2, 2, 1});
  // At half scale the box is 100x50 pixels; the node scale doubles that around the centre pivot at
  // (270, 480).
  ExpectRect(box->worldRect(), {270 - 100, 480 - 50}, {200, 100});
  box->node()->SetLocalScale({1, 1, 1});
  box->node()->SetLocalEulerAngles({0, 0, 90});
  glm::vec2 c[4];
  // The first corner is the box's own top-left one, and it keeps that index however the box is
  // turned.
  box->GetWorldCorners(c);
  // Counter-clockwise on screen: the top-left corner swings to the bottom-left.
  EXPECT_NEAR(c[0].x, 270 - 25, 0.01f);
  EXPECT_NEAR(c[0].y, 480 + 50, 0.01f);
  ExpectRect(box->worldRect(), {270 - 25, 480 - 50}, {50, 100});
  // Turned, the box reaches 50 pixels up and down but only 25 sideways. Unturned it would be the
  // other way round, so these two points tell the cases apart.
  EXPECT_TRUE(box->ContainsScreenPoint({270, 480 + 45}));
  EXPECT_FALSE(box->ContainsScreenPoint({270 + 45, 480}));
}

TEST_F(RectTransformTest, SafeAreaInsetsConvertToCanvasUnits) {
  // Insets come in as window pixels, top first: 44 / 0.5 = 88 and 17 / 0.5 = 34 canvas units.
  canvas->SetSafeAreaInsets(44, 17);
  EXPECT_FLOAT_EQ(canvas->safeAreaTop(), 88.0f);
  EXPECT_FLOAT_EQ(canvas->safeAreaBottom(), 34.0f);
  const UiRect safe = canvas->safeAreaRect();
  // The canvas measures y from the bottom, so the safe area starts at the bottom inset, not the
  // top one.
  EXPECT_FLOAT_EQ(safe.min.y, 34.0f);
  EXPECT_FLOAT_EQ(safe.size.y, 1920.0f - 88.0f - 34.0f);
}

}  // namespace
