/*
 * Checks when a task given to Timer::Schedule runs, in what order, and what makes it be dropped.
 * The fixture makes a world with one active owner; a case schedules on it, steps the world by
 * frames and looks at a run counter or a list of marks. The time scale and Timer::behaviour are
 * static and outlive a case, so TearDown puts them back.
 */
#include "game/foundation/timer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace {

class Owner : public engine::Behaviour<Owner> {};

// Keeps the messages of an expected misuse out of the test output, and lets the case check
// that the misuse was reported.
struct LogCapture {
  // The sink holds this object's address, which is why copying is deleted and the destructor
  // clears the sink before lines is gone.
  LogCapture() {
    engine::log::SetSink(
        [this](engine::log::Level, std::string_view message) { lines.emplace_back(message); });
  }
  ~LogCapture() { engine::log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines;
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = world.CreateNode("Owner");
    owner = node->AddComponent<Owner>();
    world.Frame(kStep);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    Timer::behaviour = nullptr;
  }
  void Frames(int n, float step = kStep) {
    for (int i = 0; i < n; ++i) world.Frame(step);
  }

  static constexpr float kStep = 1 / 60.f;
  engine::World world;
  engine::Node* node = nullptr;
  Owner* owner = nullptr;
  int runs = 0;
};

TEST_F(TimerTest, ZeroDelayRunsAtTheNextResumptionNotInsideSchedule) {
  Timer::Schedule(owner, 0.0f, [this] { ++runs; });
  EXPECT_EQ(runs, 0);
  world.Frame(kStep);
  EXPECT_EQ(runs, 1);
  Frames(3);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, RunsOnceTheDelayOfGameTimeHasPassed) {
  Timer::Schedule(owner, 0.5f, [this] { ++runs; });
  // 0.4 s is short of the delay; the two further frames reach 0.6 s, so float rounding of the sum
  // around 0.5 cannot decide the result.
  Frames(4, 0.1f);
  EXPECT_EQ(runs, 0);
  Frames(2, 0.1f);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, StandsStillWhileTimeIsStopped) {
  Timer::Schedule(owner, 0.1f, [this] { ++runs; });
  engine::Time::SetTimeScale(0.0f);
  // Half a second of frames, five times the delay, yet no game time passes at scale 0.
  Frames(30);
  EXPECT_EQ(runs, 0);
  engine::Time::SetTimeScale(1.0f);
  Frames(10);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerTest, HandlersOfATaskRunInTheOrderTheyWereAdded) {
  std::vector<int> order;
  Timer::Task task;
  task.Add([&] { order.push_back(1); });
  task.Add([&] { order.push_back(2); });
  task.Add([&] { order.push_back(3); });
  Timer::Schedule(owner, 0.0f, task);
  world.Frame(kStep);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerTest, DeactivatingTheOwnersNodeDropsThePendingTask) {
  Timer::Schedule(owner, 0.1f, [this] { ++runs; });
  node->SetActive(false);
  Frames(10);
  // Ten frames outlast the 0.1 s delay, so a task merely paused by the deactivation would run now.
  node->SetActive(true);
  Frames(10);
  EXPECT_EQ(runs, 0);
}

TEST_F(TimerTest, PendingSchedulesRunIndependently) {
  engine::Node* otherNode = world.CreateNode("Other");
  auto* other = otherNode->AddComponent<Owner>();
  std::vector<int> order;
  Timer::Schedule(owner, 0.2f, [&] { order.push_back(2); });
  Timer::Schedule(owner, 0.1f, [&] { order.push_back(1); });
  Timer::Schedule(other, 0.15f, [&] { order.push_back(3); });
  // Timer::behaviour holds the owner of the latest call, not of the first.
  EXPECT_EQ(Timer::behaviour, other);

  // Dropping one owner's routines leaves the others' schedules alone.
  otherNode->SetActive(false);
  // A third of a second covers all three delays. The marks follow the delays, not the order of the
  // calls, and 3 stays out.
  Frames(20);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TimerTest, AnInactiveOwnerSchedulesNothing) {
  node->SetActive(false);
  LogCapture log;
  const engine::RoutineHandle h = Timer::Schedule(owner, 0.0f, [this] { ++runs; });
  EXPECT_FALSE(h.valid());
  EXPECT_EQ(log.lines.size(), 1u);
  // The owner is recorded even though the call was refused and its handle is not valid.
  EXPECT_EQ(Timer::behaviour, owner);
  node->SetActive(true);
  Frames(3);
  EXPECT_EQ(runs, 0);
}

TEST_F(TimerTest, ANullOwnerSchedulesNothing) {
  LogCapture log;
  const engine::RoutineHandle h = Timer::Schedule(nullptr, 0.0f, [this] { ++runs; });
  EXPECT_FALSE(h.valid());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Timer::Schedule"), std::string::npos);
  Frames(3);
  EXPECT_EQ(runs, 0);
}

}  // namespace
