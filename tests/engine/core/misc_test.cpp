/*
 * Exercises the small engine services: random numbers, time, singletons, trace, input and logging.
 * They are reached through static or free functions, so their state is shared by the tests; those
 * that change the time scale, the log level or the sink put it back before they end. Time and
 * input advance only when a World runs a frame, which is why their tests create one even without
 * nodes.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

TEST(RandomTest, IntegerRangeExcludesUpperBoundAndFloatRangeIncludesBoth) {
  engine::Random::Seed(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = engine::Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    // With three possible values, 2000 draws without a single 3 would mean that the lower bound is
    // left out.
    sawLow |= v == 3;
    const float f = engine::Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range yields its lower end";
  EXPECT_EQ(engine::Random::Range(0.0f, 0.0f), 0.0f);
}

// Seeding resets the whole generator state, so earlier draws in other tests have no influence.
TEST(RandomTest, SameSeedSameSequence) {
  engine::Random::Seed(7);
  std::vector<int> a;
  for (int i = 0; i < 10; ++i) a.push_back(engine::Random::Range(0, 1000));
  engine::Random::Seed(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(engine::Random::Range(0, 1000), a[static_cast<std::size_t>(i)]);
}

TEST(TimeTest, StepIsClampedAndScaled) {
  engine::World world;
  world.Frame(1.0f);
  // A one-second frame is cut to the maximum step, so a long stall does not turn into one huge
  // jump.
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), engine::Time::kMaximumDeltaTime);
  engine::Time::SetTimeScale(0.5f);
  world.Frame(0.1f);
  // 0.1 s lies under the maximum, so only the scale acts: 0.1 * 0.5 = 0.05.
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.05f);
  engine::Time::SetTimeScale(-3.0f);
  // Negative scales become 0, so game time can stop but not run backwards.
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(engine::Time::frameCount(), 2u);
}

class Counter : public engine::Behaviour<Counter> {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

TEST(TimeTest, FixedStepsAccumulateGameTime) {
  engine::World world;
  auto* c = world.CreateNode("n")->AddComponent<Counter>();
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);  // one second
  // Fifty calls in one second of game time amount to one per 0.02 s, independent of the 60 frames.
  EXPECT_EQ(c->fixed, 50);
  engine::Time::SetTimeScale(0.0f);
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  // At scale 0 no game time accumulates, so frames go on without any fixed steps.
  EXPECT_EQ(c->fixed, 50);
  engine::Time::SetTimeScale(1.0f);
}

// Uses the default policy, under which the latest component to register becomes the instance.
class Manager : public engine::Behaviour<Manager>, public engine::Singleton<Manager> {
 public:
  void Awake() override { RegisterInstance(this); }
  void OnDestroy() override { UnregisterInstance(this); }
};
class Director : public engine::Behaviour<Director>,
                 public engine::Singleton<Director, engine::SingletonPolicy::KeepFirst> {
 public:
  // Keeps the result of RegisterInstance, which is false for a newcomer that lost to an existing
  // instance.
  bool won = false;
  void Awake() override { won = RegisterInstance(this); }
  void OnDestroy() override { UnregisterInstance(this); }
};

TEST(SingletonTest, NewcomerReplacesAndDestroysTheOldNode) {
  engine::World world;
  auto* first = world.CreateNode("first")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), first);
  auto* second = world.CreateNode("second")->AddComponent<Manager>();
  // The old component unregisters itself as it is destroyed, and that must not clear the
  // newcomer's registration.
  EXPECT_EQ(Manager::Instance(), second);
  // Gone without a frame having run, so the replaced node is destroyed at once and not queued.
  EXPECT_EQ(world.Find("first"), nullptr);
  world.DestroyImmediate(world.Find("second"));
  EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(SingletonTest, KeepFirstDestroysTheNewcomer) {
  engine::World world;
  auto* first = world.CreateNode("first")->AddComponent<Director>();
  auto* second = world.CreateNode("second")->AddComponent<Director>();
  EXPECT_TRUE(first->won);
  EXPECT_FALSE(second->won);
  // Gives a queued destroy of the losing node the chance to run before the lookups.
  world.Frame(0.016f);
  EXPECT_EQ(Director::Instance(), first);
  EXPECT_EQ(world.Find("second"), nullptr);
  EXPECT_NE(world.Find("first"), nullptr);
}

TEST(TraceTest, WritesOneJsonObjectPerLineWithFrameTimeAndEvent) {
  const auto file = std::filesystem::temp_directory_path() / "vorlintz_trace_test.jsonl";
  engine::World world;
  // Half a second is above the maximum step, so the trace shows t as a third of a second, in float
  // precision.
  world.Frame(0.5f);
  ASSERT_TRUE(engine::Trace::Open(file));
  engine::TraceEvent("smash").Int("ring", 3).Num("y", -1.5).Str("note", "a \"b\"\n").Bool("ok", true);
  engine::Trace::Close();
  // With the trace closed an event writes nothing, which the failing second getline confirms.
  engine::TraceEvent("ignored").Int("x", 1);
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(
      line,
      R"({"frame":1,"t":0.3333333432674408,"ev":"smash","ring":3,"y":-1.5,"note":"a \"b\"\n","ok":true})");
  EXPECT_FALSE(std::getline(in, line));
  std::filesystem::remove(file);
}

TEST(InputTest, TapInOneFrameStillReadsAsDownThenUp) {
  engine::World world;
  engine::Input::QueuePress({10, 10});
  engine::Input::QueueRelease({10, 10});
  world.Frame(0.016f);
  EXPECT_TRUE(engine::Input::PointerDown());
  EXPECT_TRUE(engine::Input::PointerHeld());
  // The release arrived in the same frame but is held back to the next, so code that polls once a
  // frame sees both edges of a quick tap.
  EXPECT_FALSE(engine::Input::PointerUp());
  world.Frame(0.016f);
  EXPECT_FALSE(engine::Input::PointerDown());
  EXPECT_TRUE(engine::Input::PointerUp());
  EXPECT_FALSE(engine::Input::PointerHeld());
  world.Frame(0.016f);
  EXPECT_FALSE(engine::Input::PointerUp());
  // The touch still counts in the frame that reports its release and is dropped in the one after.
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST(InputTest, BackKeyAndOverUiHook) {
  engine::World world;
  // Stands in for a UI covering everything with y below 100: the press at 50 is over it, the move
  // to 500 is not.
  engine::Input::SetOverUiQuery([](glm::vec2 p) { return p.y < 100; });
  engine::Input::QueueBack();
  engine::Input::QueuePress({5, 50});
  world.Frame(0.016f);
  EXPECT_TRUE(engine::Input::BackPressed());
  EXPECT_TRUE(engine::Input::IsPointerOverUI());
  engine::Input::QueueMove({5, 500});
  world.Frame(0.016f);
  // The back key is reported for a single frame and needs no release.
  EXPECT_FALSE(engine::Input::BackPressed());
  EXPECT_FALSE(engine::Input::IsPointerOverUI());
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
}

TEST(LogTest, LevelFiltersAndSinkCaptures) {
  std::vector<std::string> lines;
  // The sink refers to the local vector, so it has to be removed before the test returns.
  engine::log::SetSink([&lines](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
  engine::log::SetLevel(engine::log::Level::Warn);
  engine::log::Info("hidden {}", 1);
  engine::log::Warn("shown {}", 2);
  engine::log::SetLevel(engine::log::Level::Info);
  engine::log::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"shown 2"}));
  engine::log::Level l{};
  EXPECT_TRUE(engine::log::ParseLevel("debug", l));
  EXPECT_EQ(l, engine::log::Level::Debug);
  EXPECT_FALSE(engine::log::ParseLevel("loud", l));
}

}  // namespace
