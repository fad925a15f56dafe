/*
 * Checks that primitive meshes face outwards, that mesh validation names what is wrong, that a
 * camera maps points to the window and back, and that the mesh cache runs its maker once per key.
 * The primitive cases carry factories, so each mesh is built inside the running test and not while
 * the suite is registered. The camera test projects a point, then casts a ray back through the
 * resulting pixel.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_primitives.h"
#include "render_fixture.h"

namespace {

struct PrimitiveCase {
  const char* name;
  std::function<engine::MeshPtr()> make;
};

class PrimitiveWinding : public ::testing::TestWithParam<PrimitiveCase> {};

// Culling keeps the side each triangle's winding calls its front; every primitive must wind
// so that side faces away from the shape's centre, and its normals must agree.
TEST_P(PrimitiveWinding, FrontFacesPointOutwards) {
  engine::MeshPtr mesh = GetParam().make();
  std::string why;
  ASSERT_TRUE(mesh->Validate(&why)) << why;
  const auto& p = mesh->positions();
  const auto& n = mesh->normals();
  const auto& idx = mesh->indices();
  ASSERT_GT(idx.size(), 0u);
  int degenerate = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
    const glm::vec3 face = glm::cross(b - a, c - a);
    // A sliver's cross product has no dependable direction, so the sign checks are skipped for it;
    // counting it makes the test fail at the end instead of passing over it.
    if (glm::length(face) < 1e-7f) {
      ++degenerate;
      continue;
    }
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    // The centroid doubles as the outward direction, which holds only for a convex shape built
    // around the origin. A case with another centre would need that centre subtracted first.
    EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << t / 3;
    EXPECT_GT(glm::dot(face, n[idx[t]]), 0.0f) << "normal of triangle " << t / 3;
  }
  EXPECT_EQ(degenerate, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveWinding,
    ::testing::Values(PrimitiveCase{"Box",
                                    [] {
                                      return engine::primitives::Box({1, 2, 3});
                                    }},
                      PrimitiveCase{"Sphere", [] { return engine::primitives::Sphere(0.5f, 12, 6); }},
                      PrimitiveCase{"Cylinder", [] { return engine::primitives::Cylinder(0.5f, 2.0f, 10); }}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& param) { return param.param.name; });

TEST(MeshTest, ValidateNamesTheProblem) {
  engine::Mesh m;
  m.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetIndices({0, 1, 3});
  std::string why;
  EXPECT_FALSE(m.Validate(&why));
  EXPECT_NE(why.find("past 3 vertices"), std::string::npos) << why;
  m.SetIndices({0, 1, 2});
  // The indices are valid again by now, so the one normal for three vertices is the fault left to
  // report.
  m.SetNormals({{0, 0, 1}});
  EXPECT_FALSE(m.Validate(&why));
  EXPECT_NE(why.find("normals"), std::string::npos) << why;
}

TEST(MeshTest, RecalculateNormalsFollowsTheWinding) {
  engine::Mesh m;
  // The edges from the first corner are (0,0,1) and (1,0,0); their cross product is (0,1,0), hence
  // the expected +y.
  m.SetPositions({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
  m.SetIndices({0, 1, 2});
  m.RecalculateNormals();
  EXPECT_NEAR(m.normals()[0].y, 1.0f, 1e-6f);
}

TEST(CameraTest, LooksAlongPlusZWithPlusXOnTheRight) {
  engine::World world;
  engine::Node* n = world.CreateNode("cam");
  n->SetPosition({0, 0, -10});
  auto* cam = n->AddComponent<engine::Camera>();
  const glm::ivec2 screen{540, 960};
  const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0}, screen);
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  const glm::vec3 right = cam->WorldToScreenPoint({1, 1, 0}, screen);
  EXPECT_GT(right.x, 270.0f);
  EXPECT_LT(right.y, 480.0f);  // window y grows downwards
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}, screen).z, 0.0f);

  const engine::Ray ray = cam->ScreenPointToRay({270, 480}, screen);
  EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4f);
  const engine::Ray corner = cam->ScreenPointToRay({right.x, right.y}, screen);
  // Follows the ray to the plane z = 0, where the projected point (1, 1, 0) lies, without assuming
  // where along the view the ray starts.
  const glm::vec3 hit = corner.origin + corner.direction * ((0.0f - corner.origin.z) / corner.direction.z);
  EXPECT_NEAR(hit.x, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
}

}  // namespace

// Generated meshes are made once per key and shared; a failed generation is tried again.
TEST(MeshCache, MakesEachKeyOnceAndSharesIt) {
  int made = 0;
  const auto make = [&] {
    ++made;
    return engine::primitives::Sphere(0.25f, 8, 4);
  };
  const engine::MeshKey key{"MeshCacheTestSphere", {0.25f, 8, 4}};
  const engine::MeshPtr first = engine::MeshCache::Get(key, make);
  const engine::MeshPtr again = engine::MeshCache::Get(key, make);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(first, again);

  const engine::MeshPtr other = engine::MeshCache::Get({"MeshCacheTestSphere", {0.5f, 8, 4}}, make);
  EXPECT_EQ(made, 2);
  EXPECT_NE(other, first);

  const engine::MeshKey failing{"MeshCacheTestNothing"};
  // The cache is static and already holds the entries made above, so its size is compared with an
  // earlier reading, not a fixed number.
  const std::size_t held = engine::MeshCache::size();
  EXPECT_EQ(engine::MeshCache::Get(failing, [] { return engine::MeshPtr(); }), nullptr);
  EXPECT_EQ(engine::MeshCache::size(), held);
  EXPECT_NE(engine::MeshCache::Get(failing, make), nullptr);
}
