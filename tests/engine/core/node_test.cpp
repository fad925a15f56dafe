/*
 * Builds small node trees in a World and checks what the nodes report: world transforms derived
 * from parents, reparenting, activity, lookup by path and transform versions. The tests change a
 * parent or flag, then read a descendant, because the results come from the whole ancestor chain.
 * The last test instead watches the recycler's per-thread counters, which outlive a World, so it
 * compares readings taken before and after.
 */
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include "engine/core/recycler.h"
#include "engine/core/world.h"

namespace {

// The tolerance is absolute and applies per component. A failure prints just a, so the measured
// value goes first.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z;
}

TEST(NodeTest, WorldTransformComposesParentChain) {
  engine::World world;
  engine::Node* p = world.CreateNode("p");
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale(glm::vec3(2.0f));
  engine::Node* c = p->AddChild("c");
  c->SetLocalPosition({1, 0, 0});
  // Y by +90° turns +x into -z; scale 2 doubles the offset.
  ExpectNear(c->position(), {10, 0, -2});
  c->SetPosition({0, 5, 0});
  ExpectNear(c->position(), {0, 5, 0});
  p->SetLocalPosition({0, 0, 0});
  // SetPosition left the child at a world offset of (-10, 5, 0) from p, so with p at the origin
  // that offset is its position.
  ExpectNear(c->position(), {-10, 5, 0});  // the child follows its parent
}

TEST(NodeTest, EulerAnglesRoundTrip) {
  // The comparison is on the angles, not the rotation, so 200 and 270 must not come back as -160
  // and -90.
  for (glm::vec3 e :
       {glm::vec3(0, 45, 0), glm::vec3(30, 200, 10), glm::vec3(0, 0, 270), glm::vec3(80, 10, 5)}) {
    engine::World world;
    engine::Node* n = world.CreateNode("n");
    n->SetLocalEulerAngles(e);
    ExpectNear(n->localEulerAngles(), e);
  }
}

TEST(NodeTest, SetParentKeepsWorldPositionWhenAsked) {
  engine::World world;
  engine::Node* a = world.CreateNode("a");
  a->SetLocalPosition({5, 0, 0});
  engine::Node* b = world.CreateNode("b");
  b->SetLocalPosition({1, 1, 1});
  // Keeping the world position rewrites the local one: x becomes 1 - 5 = -4. The later call with
  // false keeps that local value, which then is the world position.
  b->SetParent(a, true);
  ExpectNear(b->position(), {1, 1, 1});
  ExpectNear(b->localPosition(), {-4, 1, 1});
  b->SetParent(nullptr, false);
  ExpectNear(b->position(), {-4, 1, 1});
  EXPECT_EQ(world.Find("b"), b);
}

TEST(NodeTest, ActiveInHierarchyNeedsEveryAncestor) {
  engine::World world;
  engine::Node* a = world.CreateNode("a");
  engine::Node* b = a->AddChild("b");
  engine::Node* c = b->AddChild("c");
  b->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  // The inactive flag moves from the parent to the grandparent, so looking one level up would not
  // be enough.
  a->SetActive(false);
  b->SetActive(true);
  EXPECT_FALSE(c->activeInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  auto detached = engine::Node::CreateDetached("t");
  EXPECT_FALSE(detached->activeInHierarchy()) << "a template is never active";
}

TEST(NodeTest, FindByPathAndPathOfNode) {
  engine::World world;
  engine::Node* canvas = world.CreateNode("Canvas");
  engine::Node* play = canvas->AddChild("Home")->AddChild("Play");
  EXPECT_EQ(world.Find("Canvas/Home/Play"), play);
  EXPECT_EQ(play->path(), "Canvas/Home/Play");
  EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
}

TEST(NodeTest, TransformVersionChangesWhenAnAncestorMoves) {
  engine::World world;
  engine::Node* p = world.CreateNode("p");
  engine::Node* c = p->AddChild("c");
  (void)c->position();
  // Taken after position() has been read, so that the difference below comes from moving p.
  const uint32_t v = c->transformVersion();
  p->SetLocalPosition({0, 1, 0});
  EXPECT_NE(c->transformVersion(), v);
}

// A level's rings are copied from templates just after the last level's were destroyed: the
// copies' nodes and components take the blocks the destroyed ones left.
TEST(NodeTest, ACopyOfADestroyedTreeTakesItsBlocksFromTheRecycler) {
  if (!engine::recycler::Recycling()) GTEST_SKIP() << "a sanitizer build keeps no blocks";
  struct Part : engine::Behaviour<Part> {
    float weight = 1.0f;
  };
  std::unique_ptr<engine::Node> ring = engine::Node::CreateDetached("Ring");
  for (int i = 0; i < 8; ++i) ring->AddChild("Part")->AddComponent<Part>();
  engine::World world;
  world.Destroy(world.Instantiate(*ring));
  // Destroy is deferred to the end of a frame, so this frame is what returns the blocks before the
  // first reading.
  world.Frame(0.0f);
  const auto before = engine::recycler::ThreadStats();
  engine::Node* copy = world.Instantiate(*ring);
  const auto after = engine::recycler::ThreadStats();
  ASSERT_EQ(copy->childCount(), 8u);
  // Nine nodes and eight components.
  EXPECT_GE(after.reused - before.reused, 17u);
  EXPECT_EQ(after.fromHeap, before.fromHeap);
}

}  // namespace
