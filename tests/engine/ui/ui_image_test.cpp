/*
 * Checks the geometry a UI image emits: a fixture places one image on a canvas, a test changes its
 * settings, and Draw rebuilds the canvas and hands back the vertices, indices and commands.
 * Expected positions are in window pixels, half the canvas units the image is sized in. A quad
 * takes four vertices, so vertex counts tell how many quads were drawn and in what order. Settings
 * show up in the list after the next Draw, which is why tests call it again after each change.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_sprites.h"
#include "ui_fixture.h"

using engine::UiDrawList;
using engine::UiImage;
using ui_test::UiFixture;

namespace {

class UiImageTest : public UiFixture {
 protected:
  UiImageTest() {
    image = Panel(root, "Bar", {0, 0}, {400, 100});  // 200x50 px at (170, 455)
    // These cases read textures and coordinates as the image emits them, before the atlas.
    canvas->drawList().SetAtlasEnabled(false);
  }
  // Returns the canvas's own list, not a copy. References from an earlier call see the rebuilt
  // contents, so read old values before drawing again.
  const UiDrawList& Draw() {
    canvas->Rebuild();
    return canvas->drawList();
  }
  std::size_t Triangles() { return Draw().indices().size() / 3; }
  UiImage* image = nullptr;
};

struct FillCase {
  float requested;
  float stored;
};

class FillClampTest : public ::testing::TestWithParam<FillCase> {};

// The image stands alone, without node or canvas, because the stored value can be read back with
// nothing drawn.
TEST_P(FillClampTest, FillAmountIsClampedToTheUnitRange) {
  UiImage image;
  image.SetFillAmount(GetParam().requested);
  EXPECT_FLOAT_EQ(image.fillAmount(), GetParam().stored);
}

// NaN compares false with both limits, so a plain clamp would let it through; it has to end as 0,
// an empty fill.
INSTANTIATE_TEST_SUITE_P(Amounts, FillClampTest,
                         ::testing::Values(FillCase{-0.5f, 0.0f}, FillCase{0.0f, 0.0f}, FillCase{0.3f, 0.3f},
                                           FillCase{1.0f, 1.0f}, FillCase{1.7f, 1.0f},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST_F(UiImageTest, SimpleImageIsOneQuadOverItsRectangle) {
  image->SetColor({1, 0, 0, 0.5f});
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.vertices().size(), 4u);
  // Vertices 0 and 2 are opposite corners, so together they fix the whole rectangle.
  EXPECT_EQ(list.vertices()[0].position, glm::vec2(170, 455));
  EXPECT_EQ(list.vertices()[2].position, glm::vec2(370, 505));
  EXPECT_EQ(list.vertices()[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(list.commands()[0].texture, nullptr);
}

TEST_F(UiImageTest, HorizontalFillCoversItsFractionFromTheOrigin) {
  image->SetSprite(engine::UiSprites::Circle());
  image->SetType(UiImage::Type::Filled);
  image->SetFillAmount(0.25f);
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.vertices().size(), 4u);
  EXPECT_FLOAT_EQ(list.vertices()[0].position.x, 170.0f);
  // A quarter of the 200 px width is 50 px, and the u coordinate stops at the same quarter.
  EXPECT_FLOAT_EQ(list.vertices()[1].position.x, 170.0f + 50.0f);
  EXPECT_FLOAT_EQ(list.vertices()[1].uv.x, 0.25f) << "the texture is cut, not squeezed";

  image->SetFillOrigin(UiImage::FillOrigin::Right);
  const UiDrawList& fromRight = Draw();
  // Filling from the right keeps the last quarter: it starts at 320 and samples the texture from
  // 0.75 on.
  EXPECT_FLOAT_EQ(fromRight.vertices()[0].position.x, 370.0f - 50.0f);
  EXPECT_FLOAT_EQ(fromRight.vertices()[0].uv.x, 0.75f);
}

TEST_F(UiImageTest, EmptyFillDrawsNothing) {
  image->SetType(UiImage::Type::Filled);
  image->SetFillAmount(0.0f);
  EXPECT_TRUE(Draw().vertices().empty());
}

struct RadialCase {
  float fill;
  std::size_t triangles;
};

// Takes only the parameter interface, since TestWithParam would bring in a second ::testing::Test
// base beside the one from UiImageTest.
class RadialFillTest : public UiImageTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFillTest, RadialFillIsAFanOfTrianglesInsideTheRectangle) {
  image->SetType(UiImage::Type::Filled);
  image->SetFillMethod(UiImage::FillMethod::Radial360);
  image->SetFillOrigin(UiImage::FillOrigin::Top);
  image->SetFillAmount(GetParam().fill);
  const UiDrawList& list = Draw();
  // The fan has one triangle plus one for each corner the sweep has passed: 0.1 passes none and
  // gives 1, 0.75 passes three and gives 4, and the full turn passes all four and gives 5.
  EXPECT_EQ(list.indices().size() / 3, GetParam().triangles);
  // The fan's outer points must lie on the rectangle's edge, not on a circle around it; the small
  // slack absorbs float rounding.
  for (const auto& v : list.vertices()) {
    EXPECT_GE(v.position.x, 170.0f - 1e-3f);
    EXPECT_LE(v.position.x, 370.0f + 1e-3f);
    EXPECT_GE(v.position.y, 455.0f - 1e-3f);
    EXPECT_LE(v.position.y, 505.0f + 1e-3f);
  }
}

// From the top, clockwise: a corner every quarter turn, offset by an eighth.
INSTANTIATE_TEST_SUITE_P(Fractions, RadialFillTest,
                         ::testing::Values(RadialCase{0.1f, 1}, RadialCase{0.25f, 2}, RadialCase{0.5f, 3},
                                           RadialCase{0.75f, 4}, RadialCase{1.0f, 5}));

TEST_F(UiImageTest, QuarterRadialFillFromTheTopEndsAtTheRightEdgeClockwise) {
  image->SetType(UiImage::Type::Filled);
  image->SetFillMethod(UiImage::FillMethod::Radial360);
  image->SetFillOrigin(UiImage::FillOrigin::Top);
  image->SetFillAmount(0.25f);
  const UiDrawList& list = Draw();
  // The order matters to the checks below: the centre comes first, then the outline in sweep
  // direction, so the last vertex is where the fill ends.
  ASSERT_EQ(list.vertices().size(), 4u);  // centre, top middle, top-right corner, right middle
  EXPECT_NEAR(list.vertices()[0].position.x, 270.0f, 1e-3f);
  EXPECT_NEAR(list.vertices()[1].position.y, 455.0f, 1e-3f);
  EXPECT_NEAR(list.vertices()[2].position.x, 370.0f, 1e-3f);
  EXPECT_NEAR(list.vertices()[2].position.y, 455.0f, 1e-3f);
  EXPECT_NEAR(list.vertices()[3].position.x, 370.0f, 1e-3f);
  EXPECT_NEAR(list.vertices()[3].position.y, 480.0f, 1e-3f);
  image->SetFillClockwise(false);
  // Turning the other way from the top, the same quarter ends on the left edge, x 170.
  EXPECT_NEAR(Draw().vertices()[3].position.x, 170.0f, 1e-3f);
}

TEST_F(UiImageTest, SlicedImageKeepsItsCornersAndShrinksThemWhenTooSmall) {
  image->SetSprite(engine::UiSprites::RoundedRect());
  image->SetType(UiImage::Type::Sliced);
  const UiDrawList& list = Draw();
  // Two cuts along each axis make nine patches, and none share vertices, hence 36.
  ASSERT_EQ(list.vertices().size(), 9u * 4u);
  const float border = static_cast<float>(engine::UiSprites::kCornerRadius) * 0.5f;  // canvas px → window
  // The first patch is the bottom-left corner: one border wide and high.
  const auto& bl = list.vertices();
  EXPECT_NEAR(bl[1].position.x - bl[0].position.x, border, 1e-3f);
  EXPECT_NEAR(bl[3].position.y - bl[0].position.y, border, 1e-3f);

  // 40 canvas units are 20 window pixels, the width expected below.
  image->node()->GetComponent<engine::RectTransform>()->SetSizeDelta({40, 40});  // smaller than two borders
  const UiDrawList& small = Draw();
  // Scanning all vertices for the extremes measures the full width without relying on patch order.
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& v : small.vertices()) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  EXPECT_NEAR(maxX - minX, 20.0f, 1e-3f) << "corners squeezed to fit, never overlapping";
  // With the borders taking up the whole size, the edge and centre patches have no area left and
  // emit no quads.
  EXPECT_EQ(small.vertices().size(), 4u * 4u) << "only the four corners remain";
}

TEST_F(UiImageTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  image->SetSprite(engine::UiSprites::Circle());  // square sprite in a 4:1 rectangle
  image->SetPreserveAspect(true);
  const UiDrawList& list = Draw();
  ASSERT_EQ(list.vertices().size(), 4u);
  // The rectangle is 200x50 px, so a square sprite is limited by the height to 50x50; centred on x
  // 270, it starts at 245.
  EXPECT_FLOAT_EQ(list.vertices()[1].position.x - list.vertices()[0].position.x, 50.0f);
  EXPECT_FLOAT_EQ(list.vertices()[0].position.x, 245.0f) << "centred about the pivot";
}

TEST_F(UiImageTest, CanvasGroupAlphaMultipliesIntoTheSubtree) {
  image->SetColor({1, 1, 1, 0.8f});
  root->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  // The image's own 0.8 times the group's 0.5 gives 0.4.
  EXPECT_FLOAT_EQ(Draw().vertices()[0].color.a, 0.4f);
  root->GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
  EXPECT_TRUE(Draw().vertices().empty()) << "an invisible subtree adds no geometry";
}

TEST_F(UiImageTest, ChildrenDrawAfterTheirParentAndLaterSiblingsOnTop) {
  image->SetColor({1, 0, 0, 1});
  Panel(image->node(), "Child", {0, 0}, {10, 10})->SetColor({0, 1, 0, 1});
  Panel(root, "Sibling", {0, 0}, {10, 10})->SetColor({0, 0, 1, 1});
  const UiDrawList& list = Draw();
  // Three quads of four vertices each, so the parent starts at 0, its child at 4 and the sibling
  // at 8; later entries draw on top.
  ASSERT_EQ(list.vertices().size(), 12u);
  EXPECT_EQ(list.vertices()[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(list.vertices()[4].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(list.vertices()[8].color, glm::vec4(0, 0, 1, 1));
  image->node()->SetActive(false);
  // Hiding the image takes its child's quad along, which leaves the sibling's four vertices.
  EXPECT_EQ(Draw().vertices().size(), 4u) << "an inactive node hides its subtree";
}

TEST_F(UiImageTest, GeneratedSpritesAreWhiteWithAntialiasedEdges) {
  const engine::Texture& t = *engine::UiSprites::Circle().texture;
  // Pixels are four bytes each, row by row, with alpha last: pixel (2, 0) has its alpha at byte 2
  // * 4 + 3 = 11.
  const auto alphaAt = [&t](int x, int y) {
    return t.pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) +
                       static_cast<std::size_t>(x)) *
                          4 +
                      3];
  };
  EXPECT_EQ(alphaAt(t.width() / 2, t.height() / 2), 255);
  EXPECT_EQ(alphaAt(0, 0), 0);
  // The middle row crosses the rim twice, once on each side, so a smooth edge yields at least two
  // partly transparent pixels.
  int partial = 0;
  for (int x = 0; x < t.width(); ++x)
    if (alphaAt(x, t.height() / 2) > 0 && alphaAt(x, t.height() / 2) < 255) ++partial;
  EXPECT_GE(partial, 2) << "a soft pixel on each side of the rim";
  // This is the corner pixel found fully transparent above; its colour stays white even where
  // alpha is 0.
  EXPECT_EQ(t.pixels()[0], 255) << "white, so an image's colour tints it exactly";
  const engine::Sprite& rr = engine::UiSprites::RoundedRect();
  // A border as wide as the corner radius on all four sides keeps the round part inside the corner
  // patches, which slicing does not stretch.
  EXPECT_EQ(rr.border, glm::vec4(static_cast<float>(engine::UiSprites::kCornerRadius)));
}

}  // namespace
