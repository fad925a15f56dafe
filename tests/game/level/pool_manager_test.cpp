// The ring pool: reuse of inactive rings, copies of the first matching template.
#include "game/level/pool_manager.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/ring_template_library.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"
#include "level_scene.h"

namespace {

using Kelvaro::StackType;

// A template ring of `segments` box segments, away from the origin and turned, so a copy that
// comes back at the origin without rotation shows it was placed there.
std::shared_ptr<engine::Node> Template(StackType type, int segments, const std::string& name) {
  // The caller must keep the returned pointer. PoolTest::Add stores it in templateTrees, beside
  // the plain StackController pointer in stackTemplates that points into the same tree.
  std::shared_ptr<engine::Node> root = engine::Node::CreateDetached(name);
  root->SetActive(false);
  root->SetPosition({5.0f, 6.0f, 7.0f});
  root->SetEulerAngles({0.0f, 40.0f, 0.0f});
  auto* ring = root->AddComponent<StackController>();
  ring->stackType = type;
  const engine::MaterialPtr m = engine::Material::Create("Custom/self-illumni-spec");
  for (int i = 0; i < segments; ++i) {
    engine::Node* seg = root->AddChild("Part");
    auto* r = seg->AddComponent<engine::MeshRenderer>(engine::primitives::Box(), m);
    auto* part = seg->AddComponent<StackPartController>();
    part->meshRenderer = r;
    ring->stackPartControls.push_back(part);
  }
  // Needs at least one segment: with `segments` at 0 the list is empty and index 0 would read past
  // its end.
  ring->stackPartMeshRender = ring->stackPartControls[0]->meshRenderer;
  return root;
}

// Fixture with a fresh world and pool for each test. The two eight-part templates differ in
// segment count (8 and 3) and in name, so a copy tells which of them it came from.
// STACK_4_PARTS_SPIKE has no template here, and the error test relies on that.
class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    pool = world.CreateNode("PoolManager")->AddComponent<PoolManager>();
    Add(Template(StackType::STACK_8_PARTS, 8, "first eight"));
    Add(Template(StackType::STACK_8_PARTS, 3, "second eight"));
    Add(Template(StackType::STACK_6_PARTS, 6, "six"));
  }
  void Add(std::shared_ptr<engine::Node> tree) {
    // The component pointer has to be taken before the move on the next line, which leaves `tree`
    // empty.
    pool->stackTemplates.push_back(tree->GetComponent<StackController>());
    pool->templateTrees.push_back(std::move(tree));
  }

  engine::World world;
  PoolManager* pool = nullptr;
};

TEST_F(PoolTest, IsTheSceneSingleton) { EXPECT_EQ(PoolManager::Instance(), pool); }

TEST_F(PoolTest, ANewRingComesInactiveAtTheOriginWithoutRotation) {
  StackController* ring = pool->GetStackController(StackType::STACK_6_PARTS);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->StackType(), StackType::STACK_6_PARTS);
  EXPECT_FALSE(ring->node()->activeInHierarchy());
  EXPECT_EQ(ring->node()->parent(), nullptr);
  EXPECT_EQ(ring->node()->position(), glm::vec3(0.0f));
  // The w of a rotation quaternion is the cosine of half its angle, so the template's 40 degree
  // turn would give about 0.94. Both 1 and -1 mean no rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(ring->node()->rotation().w), 1.0f, 1e-6f);
  EXPECT_EQ(pool->listStackControl().size(), 1u);
}

TEST_F(PoolTest, ACopyPointsIntoItsOwnTree) {
  StackController* ring = pool->GetStackController(StackType::STACK_6_PARTS);
  ASSERT_EQ(ring->stackPartControls.size(), 6u);
  // A copy that kept the template's pointers would still have six parts, but their parent would be
  // the template's root and not this ring's node.
  for (const StackPartController* part : ring->stackPartControls) {
    EXPECT_EQ(part->node()->parent(), ring->node());
    EXPECT_EQ(part->meshRenderer->node(), part->node());
  }
  EXPECT_EQ(ring->stackPartMeshRender->node()->parent(), ring->node());
}

TEST_F(PoolTest, TwoRequestsWithoutActivationGetTheSameRing) {
  // Nothing activates the ring between the two calls, so it still counts as free when the second
  // request arrives.
  StackController* a = pool->GetStackController(StackType::STACK_8_PARTS);
  StackController* b = pool->GetStackController(StackType::STACK_8_PARTS);
  EXPECT_EQ(a, b);
  EXPECT_EQ(pool->listStackControl().size(), 1u);
}

TEST_F(PoolTest, ARequestAfterActivationMakesANewRing) {
  StackController* a = pool->GetStackController(StackType::STACK_8_PARTS);
  // Being active is what takes a ring out of reuse. The second request finds no inactive ring of
  // the shape and has to grow the pool to two.
  a->node()->SetActive(true);
  StackController* b = pool->GetStackController(StackType::STACK_8_PARTS);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool->listStackControl().size(), 2u);
}

TEST_F(PoolTest, AnInactiveRingOfAnotherShapeIsNotReused) {
  // The six-part ring stays inactive, so it is free when the eight-part request comes and only its
  // shape rules it out.
  StackController* six = pool->GetStackController(StackType::STACK_6_PARTS);
  StackController* eight = pool->GetStackController(StackType::STACK_8_PARTS);
  EXPECT_NE(six, eight);
  EXPECT_EQ(eight->StackType(), StackType::STACK_8_PARTS);
}

TEST_F(PoolTest, TheFirstListedTemplateOfAShapeIsCopied) {
  StackController* ring = pool->GetStackController(StackType::STACK_8_PARTS);
  EXPECT_EQ(ring->stackPartControls.size(), 8u);
  EXPECT_EQ(ring->node()->name(), "first eight");
}

TEST_F(PoolTest, AShapeWithoutATemplateIsALoggedErrorNamingIt) {
  // The catcher has to be in place before the request, and exactly one error is expected for one
  // failed request.
  level_test::ErrorCatcher errors;
  EXPECT_EQ(pool->GetStackController(StackType::STACK_4_PARTS_SPIKE), nullptr);
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_NE(errors.errors[0].find("STACK_4_PARTS_SPIKE"), std::string::npos) << errors.errors[0];
  EXPECT_TRUE(pool->listStackControl().empty());
}

TEST_F(PoolTest, ADestroyedRingLeavesThePool) {
  StackController* ring = pool->GetStackController(StackType::STACK_6_PARTS);
  // `ring` must not be used after this line. The pool's list has to lose the entry without being
  // told by the test, and the next request still has to yield a ring from the template.
  world.DestroyImmediate(ring->node());
  EXPECT_TRUE(pool->listStackControl().empty());
  EXPECT_NE(pool->GetStackController(StackType::STACK_6_PARTS), nullptr);
}

// Every shape of the game has a generated template whose segments match its name.
TEST(RingTemplateLibraryTest, EveryShapeHasATemplateWithItsSegments) {
  const auto library = Kelvaro::RingTemplateLibrary::Shared();
  // The cast treats the shapes as the values 0 to kStackTypeCount - 1, so a shape added within
  // that count is tested without a change here.
  for (int t = 0; t < Kelvaro::kStackTypeCount; ++t) {
    const auto type = static_cast<StackType>(t);
    const StackController* ring = library->Template(type);
    ASSERT_NE(ring, nullptr) << Kelvaro::ToString(type);
    EXPECT_EQ(ring->StackType(), type);
    EXPECT_EQ(static_cast<int>(ring->stackPartControls.size()), Kelvaro::SegmentCountOf(type))
        << Kelvaro::ToString(type);
    EXPECT_FALSE(ring->node()->activeSelf());
    EXPECT_NE(ring->stackPartMeshRender, nullptr);
    // Each segment is its own node with its own mesh.
    for (std::size_t i = 1; i < ring->stackPartControls.size(); ++i)
      EXPECT_NE(ring->stackPartControls[i]->meshRenderer->mesh(),
                ring->stackPartControls[0]->meshRenderer->mesh());
  }
}

}  // namespace
