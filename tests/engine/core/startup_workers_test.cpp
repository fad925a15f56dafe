// What start-up work on a worker relies on: a log Hold keeps a worker's messages for the main
// thread to write, and MadeAhead gives the same bytes whether a worker made them or not.
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/made_ahead.h"

namespace {

using engine::log::Level;

TEST(LogHold, AWorkersMessagesWaitAndReplayInOrderOnTheCallersThread) {
  std::vector<std::pair<Level, std::string>> seen;
  // One thread id per sink call, to show which thread did the writing.
  std::vector<std::thread::id> writers;
  // The sink holds references to this test's locals, so it has to be replaced before they go out
  // of scope.
  engine::log::SetSink([&](Level level, std::string_view m) {
    seen.emplace_back(level, std::string(m));
    writers.push_back(std::this_thread::get_id());
  });
  engine::log::SetLevel(Level::Info);
  std::vector<engine::log::HeldMessage> held;
  std::thread worker([&held] {
    // Lives until the lambda returns, so it covers all three calls. The main thread reads held
    // only after join.
    engine::log::Hold hold(held);
    engine::log::Warn("first {}", 1);
    engine::log::Debug("below the level: never kept");
    engine::log::Error("second");
  });
  worker.join();
  EXPECT_TRUE(seen.empty()) << "a held message reached the sink from the worker";
  engine::log::Info("the main thread writes straight through");
  // Replay passes the held messages to the sink now, which is why they follow the Info line
  // although they were logged before it.
  engine::log::Replay(held);
  engine::log::SetSink(nullptr);

  const std::vector<std::pair<Level, std::string>> expected{
      {Level::Info, "the main thread writes straight through"},
      {Level::Warn, "first 1"},
      {Level::Error, "second"}};
  EXPECT_EQ(seen, expected);
  for (const auto& id : writers) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(LogHold, EndsWithItsScope) {
  std::vector<std::string> seen;
  engine::log::SetSink([&](Level, std::string_view m) { seen.emplace_back(m); });
  std::vector<engine::log::HeldMessage> held;
  {
    // The inner block ends the Hold, so the next error goes to the sink and held stays at one
    // entry.
    engine::log::Hold hold(held);
    engine::log::Error("kept");
  }
  engine::log::Error("written");
  engine::log::SetSink(nullptr);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].text, "kept");
  EXPECT_EQ(seen, std::vector<std::string>{"written"});
}

// MakeRamp takes no arguments and reports through these globals. They are atomic because it may
// run on a worker.
std::atomic<int> gMakes{0};
std::atomic<bool> gMadeOnCaller{false};
// Not atomic: it is set before a worker is started and only read afterwards.
std::thread::id gCaller;

std::vector<uint8_t> MakeRamp() {
  ++gMakes;
  if (std::this_thread::get_id() == gCaller) gMadeOnCaller = true;
  std::vector<uint8_t> bytes(4096);
  // The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
  // is 1793 cut to 8 bits, which is 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

TEST(MadeAhead, StartedOrNotTheBytesAreTheSameAndAWorkersResultIsHandedOverOnce) {
  gCaller = std::this_thread::get_id();
  // This direct call also raises the counter and sets the flag, so both are reset before MadeAhead
  // is tried.
  const std::vector<uint8_t> expected = MakeRamp();
  gMakes = 0;
  gMadeOnCaller = false;

  engine::MadeAhead ahead(&MakeRamp);
  EXPECT_FALSE(ahead.pending());
  ahead.Start();
  ahead.Start();  // already under way: not a second worker
  EXPECT_EQ(ahead.Take(), expected);
  // Two Starts and one Take together ran the maker once.
  EXPECT_EQ(gMakes.load(), 1);
#ifndef __EMSCRIPTEN__
  EXPECT_FALSE(gMadeOnCaller.load()) << "the started bytes were made on the caller's thread";
#endif
  EXPECT_FALSE(ahead.pending());
  // Handed over already: made again on the spot, the same.
  EXPECT_EQ(ahead.Take(), expected);
  EXPECT_EQ(gMakes.load(), 2);
  EXPECT_TRUE(gMadeOnCaller.load());

  // Take without a Start still yields the bytes, by running the maker on demand.
  engine::MadeAhead never(&MakeRamp);
  EXPECT_EQ(never.Take(), expected);
  EXPECT_EQ(gMakes.load(), 3);
}

}  // namespace
