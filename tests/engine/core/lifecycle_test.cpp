/*
 * Fixes the order in which a World wakes, starts, updates, disables and destroys components, and
 * how scene changes, pauses and copies fit into that order. Recorder components write their
 * callbacks into the fixture's log, which the tests compare entry by entry. Calls such as
 * AddComponent and SetActive show their effect at once, while Start, queued destroys and queued
 * scene loads need a Step.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/recorder.h"

using testing_support::Recorder;
using Log = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Log log;  // outlives the world, whose teardown still logs OnDestroy
  engine::World world;
  // Runs whole frames of 1/60 s, each including the end-of-frame work that carries out queued
  // destroys and scene changes.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
  }
};

TEST_F(LifecycleTest, AddingToActiveNodeAwakesAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
  engine::Node* n = world.CreateNode("n");
  auto* r = n->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
  // Updates are logged only on request, which keeps the other tests' logs down to the lifecycle
  // calls.
  r->logUpdates = true;
  Step();
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabledOrStarted) {
  engine::Node* n = world.CreateNode("n");
  // The node is inactive first so that the component can be disabled before it has woken; on an
  // active node AddComponent would call Awake and OnEnable straight away.
  n->SetActive(false);
  auto* r = n->AddComponent<Recorder>(&log, "a");
  r->SetEnabled(false);
  EXPECT_TRUE(log.empty());
  n->SetActive(true);
  Step();
  // Awake depends on the node being active, whereas OnEnable and Start also wait for the
  // component's own flag.
  EXPECT_EQ(log, (Log{"a.Awake"}));
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesEveryBehaviourBelowAndReactivationDoesNotAwakeAgain) {
  engine::Node* parent = world.CreateNode("p");
  engine::Node* child = parent->AddChild("c");
  parent->AddComponent<Recorder>(&log, "p");
  child->AddComponent<Recorder>(&log, "c");
  Step();
  log.clear();
  parent->SetActive(false);
  // The child keeps its own flag and is inactive only through its parent, which is why
  // reactivating the parent is enough to bring it back.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(log, (Log{"p.OnDisable", "c.OnDisable"}));
  log.clear();
  parent->SetActive(true);
  EXPECT_EQ(log, (Log{"p.OnEnable", "c.OnEnable"}));
  Step();  // no second Start
  EXPECT_EQ(log, (Log{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveComponentsGetNoUpdates) {
  engine::Node* n = world.CreateNode("n");
  auto* r = n->AddComponent<Recorder>(&log, "a");
  Step(3);
  EXPECT_EQ(r->updates, 3);
  r->SetEnabled(false);
  Step(2);
  EXPECT_EQ(r->updates, 3);
  r->SetEnabled(true);
  // No frame runs between enabling the component and deactivating the node, so the count stays at
  // 3 until the node is active again.
  n->SetActive(false);
  Step(2);
  EXPECT_EQ(r->updates, 3);
  n->SetActive(true);
  Step();
  EXPECT_EQ(r->updates, 4);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndImmediateIsAtOnce) {
  engine::Node* a = world.CreateNode("a");
  a->AddComponent<Recorder>(&log, "a");
  engine::Node* b = world.CreateNode("b");
  b->AddComponent<Recorder>(&log, "b");
  Step();
  log.clear();
  world.Destroy(a);
  // A queued node stays findable and enabled until the frame ends, so other code may still use it
  // during that frame.
  EXPECT_EQ(world.Find("a"), a);
  EXPECT_TRUE(log.empty());
  world.DestroyImmediate(b);
  EXPECT_EQ(log, (Log{"b.OnDisable", "b.OnDestroy"}));
  EXPECT_EQ(world.Find("b"), nullptr);
  Step();
  EXPECT_EQ(log, (Log{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(world.Find("a"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentAlsoDropsAQueuedDestroyOfItsChild) {
  engine::Node* p = world.CreateNode("p");
  engine::Node* c = p->AddChild("c");
  c->AddComponent<Recorder>(&log, "c");
  world.Destroy(c);
  world.DestroyImmediate(p);
  Step();  // would touch the freed child if its queued destroy survived
  // One OnDestroy in the log shows that the child was torn down with its parent and not a second
  // time by the queue.
  EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
}

// OnDestroy is paired with Awake: what Awake never set up is not torn down.
TEST_F(LifecycleTest, NeverAwokenComponentGetsNoOnDestroy) {
  engine::Node* n = world.CreateNode("n");
  n->SetActive(false);
  n->AddComponent<Recorder>(&log, "a");
  world.DestroyImmediate(n);
  EXPECT_TRUE(log.empty());
}

// The lowest order number wakes first: -5, then the two at 0 as they were created, then 10. The
// tie holds across nodes, since "second" sits on a child.
TEST_F(LifecycleTest, BatchWakesInExecutionOrderThenCreationOrder) {
  world.BeginBatch();
  engine::Node* a = world.CreateNode("a");
  a->AddComponent<Recorder>(&log, "late", 10);
  a->AddComponent<Recorder>(&log, "first", 0);
  a->AddChild("child")->AddComponent<Recorder>(&log, "second", 0);
  a->AddComponent<Recorder>(&log, "early", -5);
  EXPECT_TRUE(log.empty());
  world.EndBatch();
  // Each component gets Awake and OnEnable together before the next one wakes, so an early
  // component is fully enabled by the time a later one looks for it.
  EXPECT_EQ(log, (Log{"early.Awake", "early.OnEnable", "first.Awake", "first.OnEnable", "second.Awake",
                      "second.OnEnable", "late.Awake", "late.OnEnable"}));
  log.clear();
  Step();
  // Start follows the same order as waking.
  EXPECT_EQ(log, (Log{"early.Start", "first.Start", "second.Start", "late.Start"}));
}

TEST_F(LifecycleTest, SceneChangeReplacesEverythingButPersistentRoots) {
  world.RegisterScene("A",
                      [this](engine::World& w) { w.CreateNode("inA")->AddComponent<Recorder>(&log, "inA"); });
  world.RegisterScene("B",
                      [this](engine::World& w) { w.CreateNode("inB")->AddComponent<Recorder>(&log, "inB"); });
  engine::Node* keep = world.CreateNode("keep");
  keep->AddComponent<Recorder>(&log, "keep");
  // Marks the root to be kept through scene changes; without it "keep" would go with the first
  // load.
  world.DontDestroyOnLoad(keep);
  world.LoadSceneNow("A");
  Step();
  log.clear();
  world.LoadScene("B");
  EXPECT_NE(world.Find("inA"), nullptr);  // not before the end of the frame
  Step();
  EXPECT_EQ(world.activeScene(), "B");
  EXPECT_EQ(world.Find("inA"), nullptr);
  EXPECT_NE(world.Find("inB"), nullptr);
  EXPECT_EQ(world.Find("keep"), keep);
  // The old scene is torn down before the new one is built. "keep" logs nothing, and inB has no
  // Start yet because the swap comes after that frame's starts.
  EXPECT_EQ(log, (Log{"inA.OnDisable", "inA.OnDestroy", "inB.Awake", "inB.OnEnable"}));
}

TEST_F(LifecycleTest, LoadSceneNowFollowsASceneThatAsksForAnotherAsItIsBuilt) {
  // "Start" only opens "A"; the component that asks wakes with the build and never starts.
  world.RegisterScene("Start", [this](engine::World& w) {
    w.CreateNode("inStart")->AddComponent<Recorder>(&log, "inStart");
    // Asks for the next scene while this one is still being built; the request is picked up before
    // LoadSceneNow returns.
    w.LoadScene("A");
  });
  world.RegisterScene("A",
                      [this](engine::World& w) { w.CreateNode("inA")->AddComponent<Recorder>(&log, "inA"); });
  world.LoadSceneNow("Start");
  EXPECT_EQ(world.activeScene(), "A");
  EXPECT_FALSE(world.sceneChangePending());
  EXPECT_EQ(world.Find("inStart"), nullptr);
  Step();
  EXPECT_EQ(log, (Log{"inStart.Awake", "inStart.OnEnable", "inStart.OnDisable", "inStart.OnDestroy",
                      "inA.Awake", "inA.OnEnable", "inA.Start"}));
}

// Every build asks for the same scene again, so following requests without a limit would never
// return. LoadSceneNow stops after kMaxSceneHops builds and leaves the last request pending.
TEST_F(LifecycleTest, LoadSceneNowLeavesAnEndlessChainToTheFrames) {
  int builds = 0;
  world.RegisterScene("Loop", [&builds](engine::World& w) {
    ++builds;
    w.LoadScene("Loop");
  });
  world.LoadSceneNow("Loop");
  EXPECT_EQ(builds, engine::World::kMaxSceneHops);
  EXPECT_TRUE(world.sceneChangePending());
  Step();
  // A frame carries out one pending change and does not follow the chain, hence exactly one more
  // build.
  EXPECT_EQ(builds, engine::World::kMaxSceneHops + 1);
}

TEST_F(LifecycleTest, AsyncLoadReportsDoneAfterTheReplacement) {
  world.RegisterScene("A", [](engine::World& w) { w.CreateNode("inA"); });
  auto op = world.LoadSceneAsync("A");
  // The handle reports completion, not acceptance: it stays false until the frame that swaps the
  // scenes has run.
  EXPECT_FALSE(op->isDone);
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(world.Find("inA"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneIsRefusedWithoutChangingAnything) {
  world.CreateNode("stay");
  world.LoadScene("Nowhere");
  Step();
  EXPECT_NE(world.Find("stay"), nullptr);
  EXPECT_FALSE(world.sceneChangePending());
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponentsOnly) {
  world.CreateNode("on")->AddComponent<Recorder>(&log, "on");
  engine::Node* off = world.CreateNode("off");
  off->AddComponent<Recorder>(&log, "off");
  off->SetActive(false);
  // Drops the waking entries and the OnDisable caused by deactivating "off", leaving only the
  // pause calls to compare.
  log.clear();
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  EXPECT_EQ(log, (Log{"on.Pause(true)", "on.Pause(false)"}));
}

// A component that keeps pointers into its own tree: the copy must point into the copy.
class Holder : public engine::Behaviour<Holder> {
 public:
  engine::Node* target = nullptr;
  Recorder* other = nullptr;
  int value = 0;
  // Instantiate has this run on the copy, with r turning a pointer into the template's tree into
  // its counterpart in the copy. Fields not passed through r, such as value, keep what was copied.
  void RemapReferences(const engine::Remap& r) override {
    target = r(target);
    other = r(other);
  }
};

TEST_F(LifecycleTest, InstantiateDeepCopiesTreeAndRemapsInternalReferences) {
  // Detached nodes belong to no world, so adding components to them triggers no Awake.
  auto tmpl = engine::Node::CreateDetached("tmpl");
  engine::Node* tip = tmpl->AddChild("tip");
  tip->SetLocalPosition({1, 2, 3});
  auto* rec = tip->AddComponent<Recorder>(&log, "copy");
  auto* holder = tmpl->AddComponent<Holder>();
  holder->target = tip;
  holder->other = rec;
  holder->value = 7;
  EXPECT_TRUE(log.empty()) << "a template is never awake";

  engine::Node* copy = world.Instantiate(*tmpl);
  auto* h2 = copy->GetComponent<Holder>();
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(h2->value, 7);
  EXPECT_EQ(h2->target, copy->Find("tip"));
  EXPECT_EQ(h2->other, copy->Find("tip")->GetComponent<Recorder>());
  EXPECT_EQ(copy->Find("tip")->localPosition(), glm::vec3(1, 2, 3));
  // The copied Recorder writes to the same log, because its log pointer leads outside the tree and
  // is kept as it is.
  EXPECT_EQ(log, (Log{"copy.Awake", "copy.OnEnable"}));
  EXPECT_EQ(holder->target, tip) << "the template is untouched";
}

}  // namespace

namespace {

// Destroys another node at once when the application pauses.
class Destroyer : public engine::Behaviour<Destroyer> {
 public:
  engine::Node* victim = nullptr;
  void OnApplicationPause(bool) override {
    if (victim) world()->DestroyImmediate(victim);
    // Cleared after use, so that a second pause does not hand a freed node to DestroyImmediate.
    victim = nullptr;
  }
};

TEST_F(LifecycleTest, ApplicationPauseSurvivesAHandlerThatDestroysALaterListener) {
  // Created first so that its handler runs before the Recorder's.
  auto* d = world.CreateNode("first")->AddComponent<Destroyer>();
  engine::Node* later = world.CreateNode("later");
  later->AddComponent<Recorder>(&log, "later");
  d->victim = later;
  log.clear();
  world.SendApplicationPause(true);  // would call into the freed Recorder without the guard
  // No Pause entry from "later": a listener destroyed during the round is skipped.
  EXPECT_EQ(log, (Log{"later.OnDisable", "later.OnDestroy"}));
  EXPECT_EQ(world.Find("later"), nullptr);
}

}  // namespace

TEST_F(LifecycleTest, AComponentRefReadsNullOnceItsComponentIsDestroyedAndCopiesDoNotShareIt) {
  engine::Node* n = world.CreateNode("n");
  auto* a = n->AddComponent<Recorder>(&log, "a");
  const engine::ComponentRef<Recorder> ref(a);
  const engine::ComponentRef<Recorder> second(a);
  EXPECT_EQ(ref.get(), a);
  // A copy made by Instantiate is a different component with a life of its own.
  engine::Node* copy = world.Instantiate(*n);
  const engine::ComponentRef<Recorder> copyRef(copy->GetComponent<Recorder>());
  world.Destroy(n);
  EXPECT_EQ(ref.get(), a) << "Destroy waits for the end of the frame";
  Step();
  EXPECT_EQ(ref.get(), nullptr);
  // Every ref to the component goes null, not just the first one made.
  EXPECT_EQ(second.get(), nullptr);
  // The copy was not destroyed with its source, so its ref still reads a live component.
  EXPECT_NE(copyRef.get(), nullptr);
  EXPECT_EQ(engine::ComponentRef<Recorder>().get(), nullptr);
}
