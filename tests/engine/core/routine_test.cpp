/*
 * Runs coroutine routines on a Behaviour and checks the frame on which each step happens. A test
 * starts one of Runner's routines, advances the world with Step, then compares the log or the
 * world's count of live routines. The fixture supplies a new world, node and Runner per test, and
 * expected frame numbers count from 0 in that world. Time scale is set through static calls on
 * engine::Time, not on the world.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

// Records the frame on which each step of a routine ran.
class Runner : public engine::Behaviour<Runner> {
 public:
  std::vector<std::string> log;

  // An entry reads like "tick@2": the step's name, then the frame count when it ran.
  void Mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
  }

  engine::Routine CRWaits(float seconds) {
    Mark("begin");
    co_await engine::WaitSeconds{seconds};
    Mark("after");
  }
  engine::Routine CRFrames(int n) {
    // The wait follows the mark, so after the last tick the routine needs one more frame to
    // finish.
    for (int i = 0; i < n; ++i) {
      Mark("tick");
      co_await engine::NextFrame{};
    }
  }
  engine::Routine CRChild() {
    Mark("child");
    co_await engine::NextFrame{};
    Mark("child-end");
  }
  engine::Routine CRParent() {
    Mark("parent");
    co_await CRChild();
    Mark("parent-end");
  }
  // The flag is read through the pointer at each check, so it must outlive the routine.
  engine::Routine CRUntil(const bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    Mark("until");
  }
  engine::Routine CREnd() {
    co_await engine::WaitEndOfFrame{};
    Mark("eof");
  }
  engine::Routine CRThrows() {
    // Suspending first makes the throw happen inside World::Frame instead of inside StartRoutine.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: node needs world, and r needs node.
  engine::World world;
  engine::Node* node = world.CreateNode("n");
  Runner* r = node->AddComponent<Runner>();
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstSuspension) {
  r->StartRoutine(r->CRWaits(1.0f));
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
}

TEST_F(RoutineTest, WaitOfZeroResumesOnTheNextFrame) {
  Step();
  r->StartRoutine(r->CRWaits(0.0f));
  EXPECT_EQ(r->log.size(), 1u);
  Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1", "after@2"}));
}

TEST_F(RoutineTest, GameTimeWaitFollowsTheTimeScale) {
  r->StartRoutine(r->CRWaits(0.1f));
  Step(5, 0.02f);  // 0.1 s of game time has passed at the fifth frame
  EXPECT_EQ(r->log.back(), "after@5");

  r->log.clear();
  r->StartRoutine(r->CRWaits(0.1f));
  engine::Time::SetTimeScale(0.0f);
  Step(50, 0.02f);
  EXPECT_EQ(r->log.size(), 1u) << "time scale 0 stands every game-time wait still";
  // At half scale a 0.02 s frame adds 0.01 s of game time, so nine frames reach 0.09 s and the
  // tenth completes 0.1 s.
  engine::Time::SetTimeScale(0.5f);
  Step(9, 0.02f);
  EXPECT_EQ(r->log.size(), 1u);
  Step(1, 0.02f);
  EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(RoutineTest, NextFrameWaitsStillRunAtTimeScaleZero) {
  engine::Time::SetTimeScale(0.0f);
  r->StartRoutine(r->CRFrames(3));
  Step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndReactivationDoesNotResumeThem) {
  r->StartRoutine(r->CRFrames(10));
  Step();
  node->SetActive(false);
  node->SetActive(true);
  Step(3);
  // The two entries are tick@0 from the start and tick@1 from the single step before deactivation.
  EXPECT_EQ(r->log.size(), 2u);
  EXPECT_EQ(world.stats().routines, 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeRunsNothing) {
  node->SetActive(false);
  const engine::RoutineHandle h = r->StartRoutine(r->CRFrames(3));
  EXPECT_FALSE(h.valid());
  // Calling CRFrames only creates the routine. The empty log shows that its body had not begun
  // when the start was refused.
  EXPECT_TRUE(r->log.empty());
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOneAndStaleHandlesAreHarmless) {
  const auto a = r->StartRoutine(r->CRFrames(10));
  r->StartRoutine(r->CRWaits(100.0f));
  r->StopRoutine(a);
  // The handle is stale by now, and stopping it again must not touch the waiting CRWaits routine,
  // the one still counted below.
  r->StopRoutine(a);
  Step(2);
  EXPECT_EQ(world.stats().routines, 1u);
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepOfItsParent) {
  r->StartRoutine(r->CRParent());
  Step(2);
  // The parent resumes in the same frame its child ends, with no extra frame for the return.
  EXPECT_EQ(r->log, (std::vector<std::string>{"parent@0", "child@0", "child-end@1", "parent-end@1"}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedFromTheNextFrame) {
  // True from the outset, so the delay to frame 1 comes from the wait itself and not from the
  // condition.
  bool flag = true;
  r->StartRoutine(r->CRUntil(&flag));
  EXPECT_TRUE(r->log.empty());
  Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"until@1"}));
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  Step();
  r->StartRoutine(r->CREnd());
  Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"eof@2"}));
}

TEST_F(RoutineTest, AnExceptionInARoutineReachesTheFrame) {
  r->StartRoutine(r->CRThrows());
  EXPECT_THROW(Step(), std::runtime_error);
  // A routine that ends by throwing must still be removed from the world's count.
  EXPECT_EQ(world.stats().routines, 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  r->StartRoutine(r->CRFrames(10));
  world.DestroyImmediate(node);
  Step(2);
  EXPECT_EQ(world.stats().routines, 0u);
}

TEST_F(RoutineTest, InvokeSurvivesDeactivationButNotDestruction) {
  int calls = 0;
  // At 1/60 s a frame, two frames give about 0.033 s, short of the delay, and four give about
  // 0.067 s, past it.
  r->Invoke([&calls] { ++calls; }, 0.05f);
  node->SetActive(false);
  Step(2);
  EXPECT_EQ(calls, 0);
  Step(2);
  EXPECT_EQ(calls, 1);

  engine::Node* other = world.CreateNode("other");
  auto* r2 = other->AddComponent<Runner>();
  r2->Invoke([&calls] { ++calls; }, 0.0f);
  world.DestroyImmediate(other);
  Step(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
