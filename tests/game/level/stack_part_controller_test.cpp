// One segment: its material, its centre and how it flies when its ring is smashed.
#include "game/level/stack_part_controller.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Each test gets its own world, so segments and bodies from one test don't reach another. Tests
// build with Segment(), act on the controller, and call Step() where physics must have acted.
class SegmentTest : public ::testing::Test {
 protected:
  // A ring centre at `ring` with one box segment whose centre is `offset` from it.
  StackPartController* Segment(const glm::vec3& ring, const glm::vec3& offset) {
    // The offset goes into the mesh alone; the segment's node stays at the ring's position.
    // Measured from the node, every segment would sit at the centre, with no left or right to tell
    // apart.
    engine::Node* centre = world.CreateNode("Ring");
    centre->SetPosition(ring);
    engine::Node* seg = centre->AddChild("Part0");
    auto* r = seg->AddComponent<engine::MeshRenderer>(engine::primitives::Box({0.8f, 0.5f, 0.4f}), material);
    // The mesh sits off the segment's origin, as generated segments do.
    r->mesh()->SetPositions([&] {
      std::vector<glm::vec3> p = r->mesh()->positions();
      for (glm::vec3& v : p) v += offset;
      return p;
    }());
    return seg->AddComponent<StackPartController>();
  }
  void Step() {
    for (int i = 0; i < 2; ++i) world.Frame(engine::Time::kFixedDeltaTime);
  }

  engine::World world;
  engine::MaterialPtr material = engine::Material::Create("Custom/self-illumni-spec");
};

TEST_F(SegmentTest, FindsItsRendererAndMeasuresItsCentre) {
  StackPartController* part = Segment({1.0f, 2.0f, 3.0f}, {0.5f, 0.0f, -1.0f});
  ASSERT_NE(part->meshRenderer, nullptr);
  const glm::vec3 c = part->GetCenterMeshPosition();
  // Ring position plus mesh offset: 1 + 0.5, 2 + 0, 3 - 1.
  EXPECT_NEAR(c.x, 1.5f, 1e-5f);
  EXPECT_NEAR(c.y, 2.0f, 1e-5f);
  EXPECT_NEAR(c.z, 2.0f, 1e-5f);
}

TEST_F(SegmentTest, SetMaterialSharesTheMaterialWithThisSegmentOnly) {
  StackPartController* a = Segment({0, 0, 0}, {1, 0, 0});
  StackPartController* b = Segment({0, 0, 0}, {-1, 0, 0});
  const engine::MaterialPtr deadly = engine::Material::Create("Custom/self-illumni-spec");
  a->SetMaterial(deadly);
  EXPECT_EQ(a->meshRenderer->sharedMaterial(), deadly);
  EXPECT_EQ(b->meshRenderer->sharedMaterial(), material);
}

TEST_F(SegmentTest, ASegmentRightOfTheCentreFliesRightAndUp) {
  StackPartController* part = Segment({0, 0, 0}, {1.0f, 0.0f, 0.3f});
  part->Shatter();
  // Before the next physics step the body moves exactly as set.
  EXPECT_EQ(part->rigid()->velocity(), glm::vec3(0.0f, -5.0f, 0.0f));
  Step();
  EXPECT_GT(part->rigid()->velocity().x, 10.0f);
  // The body started out falling at 5, so a positive y means the physics steps have turned it
  // upward.
  EXPECT_GT(part->rigid()->velocity().y, 0.0f);
}

// The segments' centres lie at world x 2 + 0 = 2 and 2 - 1 = 1, both positive, so the side is
// judged against the ring's centre, not the world's origin. An offset of exactly 0 counts as left.
TEST_F(SegmentTest, ASegmentLevelWithOrLeftOfTheCentreFliesLeft) {
  for (float x : {0.0f, -1.0f}) {
    StackPartController* part = Segment({2.0f, 0.0f, 0.0f}, {x, 0.0f, 1.0f});
    part->Shatter();
    Step();
    EXPECT_LT(part->rigid()->velocity().x, -10.0f) << "offset " << x;
  }
}

TEST_F(SegmentTest, ShatteringTwiceAddsNoSecondBody) {
  StackPartController* part = Segment({0, 0, 0}, {1, 0, 0});
  part->Shatter();
  engine::Rigidbody* first = part->rigid();
  part->Shatter();
  EXPECT_EQ(part->rigid(), first);
  // rigid() could stay the same with a second body beside it, so the bodies themselves are
  // counted.
  std::vector<engine::Rigidbody*> bodies;
  part->node()->GetComponentsInChildren(bodies);
  EXPECT_EQ(bodies.size(), 1u);
}

}  // namespace
