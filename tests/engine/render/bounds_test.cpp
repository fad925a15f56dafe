/*
 * Checks bounding boxes at two levels: a plain box grown point by point, and the world-space box
 * that a mesh renderer reports for its node. The renderer tests build a small world, place nodes
 * and compare the box's centre and full size with values worked out by hand. Some of them read the
 * box, change a transform or the mesh, and read it again, so a stale cached box would fail. No
 * window or graphics backend is set up, and the renderers get a null material.
 */
#include "engine/render/bounds.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"

namespace {

using engine::Bounds;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  // The tolerance is absolute and applies to each component, so one axis that is off fails the
  // check.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-4f)))
      << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
      << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST(BoundsTest, EmptyBoxTakesTheFirstPointThenGrows) {
  Bounds b;
  EXPECT_TRUE(b.isEmpty());
  b.Encapsulate(glm::vec3(1, 2, 3));
  EXPECT_FALSE(b.isEmpty());
  // A single point has zero size yet is not empty, so size cannot stand in for the empty test.
  ExpectNear(b.size(), glm::vec3(0.0f), "size of a point");
  b.Encapsulate(glm::vec3(-1, 0, 5));
  ExpectNear(b.min, {-1, 0, 3}, "min");
  ExpectNear(b.max, {1, 2, 5}, "max");
  EXPECT_TRUE(b.Contains({0, 1, 4}));
  // Only y is outside (3 against a maximum of 2), so one axis is enough to reject a point.
  EXPECT_FALSE(b.Contains({0, 3, 4}));
}

struct TransformCase {
  // Becomes the test's name suffix, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
  glm::vec3 expectedCenter;
  glm::vec3 expectedSize;
};

// A 2 x 1 x 4 box at the origin under different node transforms.
class MeshBoundsUnderTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(MeshBoundsUnderTransform, WorldBoxFollowsTheNode) {
  const TransformCase& c = GetParam();
  engine::World world;
  engine::Node* n = world.CreateNode("box");
  n->SetLocalPosition(c.position);
  n->SetLocalEulerAngles(c.euler);
  n->SetLocalScale(c.scale);
  auto* r = n->AddComponent<engine::MeshRenderer>(engine::primitives::Box({2, 1, 4}), nullptr);
  ExpectNear(r->bounds().center(), c.expectedCenter, "center");
  ExpectNear(r->bounds().size(), c.expectedSize, "size");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshBoundsUnderTransform,
    ::testing::Values(
        TransformCase{"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 1, 4}},
        TransformCase{"translated", {3, -1, 4}, {0, 0, 0}, {1, 1, 1}, {3, -1, 4}, {2, 1, 4}},
        // A quarter turn about y swaps the box's x and z extents.
        TransformCase{"rotated90y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {4, 1, 2}},
        TransformCase{"rotated90x", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 4, 1}},
        TransformCase{"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 0.5f}, {0, 0, 0}, {4, 3, 2}},
        // 45° about y: the box around a rotated 2 x 4 rectangle is 3√2 on each side.
        TransformCase{"rotated45y", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {4.242641f, 1, 4.242641f}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) { return param.param.name; });

TEST(MeshBoundsTest, ParentedRendererUsesTheWholeChainAndFollowsTheParent) {
  engine::World world;
  engine::Node* pillar = world.CreateNode("pillar");
  pillar->SetLocalPosition({0, 10, 0});
  pillar->SetLocalScale({2, 2, 2});
  engine::Node* ring = pillar->AddChild("ring");
  ring->SetLocalPosition({1, 0, 0});
  auto* r = ring->AddComponent<engine::MeshRenderer>(engine::primitives::Box({1, 1, 1}), nullptr);

  // The parent's scale stretches the child's offset too: 10 up, plus 2 * 1 along x.
  ExpectNear(r->bounds().center(), {2, 10, 0}, "center under a scaled parent");
  ExpectNear(r->bounds().size(), {2, 2, 2}, "size under a scaled parent");

  // Only the parent moves: the cached box must notice through the child's transform version.
  pillar->SetLocalEulerAngles({0, 90, 0});
  // The quarter turn carries the scaled offset (2, 0, 0) to (0, 0, -2).
  ExpectNear(r->bounds().center(), {0, 10, -2}, "center after the parent turned");
  pillar->SetLocalPosition({0, 0, 0});
  ExpectNear(r->bounds().center(), {0, 0, -2}, "center after the parent moved");
}

TEST(MeshBoundsTest, EditingTheMeshRefreshesTheCachedBox) {
  engine::World world;
  engine::Node* n = world.CreateNode("n");
  auto mesh = engine::primitives::Box({1, 1, 1});
  auto* r = n->AddComponent<engine::MeshRenderer>(mesh, nullptr);
  // This read fills the cache; without it the later check could not show a refresh.
  ExpectNear(r->bounds().size(), {1, 1, 1}, "before");
  mesh->SetPositions({{0, 0, 0}, {0, 5, 0}, {1, 0, 0}});
  // The box's old indices would reach past the three new vertices.
  mesh->SetIndices({0, 1, 2});
  ExpectNear(r->bounds().size(), {1, 5, 0}, "after the positions changed");
}

}  // namespace
