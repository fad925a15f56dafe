#include "engine/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using engine::UiDrawList;
using engine::UiVertex;

void Quad(UiDrawList& list, engine::Texture* tex, float x = 0) {
  const UiVertex c[4] = {{{x, 0}, {0, 0}, glm::vec4(1)},
                         {{x + 10, 0}, {1, 0}, glm::vec4(1)},
                         {{x + 10, 10}, {1, 1}, glm::vec4(1)},
                         {{x, 10}, {0, 1}, glm::vec4(1)}};
  list.AddQuad(tex, c);
}

engine::Texture MakeTexture(const char* name) { return engine::Texture(name, 1, 1, {255, 255, 255, 255}); }

TEST(UiDrawListTest, ConsecutiveQuadsWithOneTextureShareACommand) {
  engine::Texture atlas = MakeTexture("atlas");
  engine::Texture icon = MakeTexture("icon");
  UiDrawList list;
  Quad(list, &atlas);
  Quad(list, &atlas);
  Quad(list, &icon);
  Quad(list, &atlas);  // painter's order: no merging back across the icon
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].texture, &atlas);
  EXPECT_EQ(list.commands()[0].indexCount, 12u);
  EXPECT_EQ(list.commands()[1].firstIndex, 12u);
  EXPECT_EQ(list.commands()[2].firstIndex, 18u);
  EXPECT_EQ(list.vertices().size(), 16u);
  // The second quad's indices point at its own four vertices.
  EXPECT_EQ(list.indices()[6], 4u);
}

TEST(UiDrawListTest, ClipsSplitCommandsAndNestedClipsIntersect) {
  UiDrawList list;
  Quad(list, nullptr);
  list.PushClip({10, 10, 100, 100});
  Quad(list, nullptr);
  list.PushClip({50, 0, 100, 30});
  Quad(list, nullptr);
  list.PopClip();
  Quad(list, nullptr);
  list.PopClip();
  Quad(list, nullptr);
  ASSERT_EQ(list.commands().size(), 5u);
  EXPECT_EQ(list.commands()[0].clip.z, 0);  // unclipped
  EXPECT_EQ(list.commands()[1].clip, glm::ivec4(10, 10, 100, 100));
  EXPECT_EQ(list.commands()[2].clip, glm::ivec4(50, 10, 60, 20));
  EXPECT_EQ(list.commands()[3].clip, glm::ivec4(10, 10, 100, 100));
  EXPECT_EQ(list.commands()[4].clip.z, 0);
}

TEST(UiDrawListTest, GeometryInsideAnEmptyClipIsDropped) {
  UiDrawList list;
  list.PushClip({0, 0, 10, 10});
  list.PushClip({20, 20, 10, 10});
  Quad(list, nullptr);
  list.PopClip();
  list.PopClip();
  EXPECT_TRUE(list.commands().empty());
  EXPECT_TRUE(list.vertices().empty());
}

TEST(UiDrawListTest, TrianglesAreOffsetAndBadIndicesRejected) {
  render_test::LogCapture logs;
  UiDrawList list;
  Quad(list, nullptr);
  const UiVertex v[3] = {};
  const uint16_t good[3] = {0, 1, 2};
  list.AddTriangles(nullptr, v, 3, good, 3);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].indexCount, 9u);
  EXPECT_EQ(list.indices()[6], 4u);
  const uint16_t bad[3] = {0, 1, 3};
  list.AddTriangles(nullptr, v, 3, bad, 3);
  EXPECT_EQ(list.indices().size(), 9u);
  EXPECT_FALSE(logs.lines.empty());
}

TEST(UiDrawListTest, UnbalancedPopIsReportedNotFatal) {
  render_test::LogCapture logs;
  UiDrawList list;
  list.PopClip();
  EXPECT_TRUE(logs.Contains("PopClip"));
  list.Clear();
  Quad(list, nullptr);
  EXPECT_EQ(list.commands().size(), 1u);
}

}  // namespace
