#include "engine/core/recycler.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using engine::recycler::Allocate;
using engine::recycler::Free;
using engine::recycler::ThreadStats;

TEST(RecyclerTest, BlocksAreAlignedWritableAndComeBackForTheirOwnSize) {
  if (!engine::recycler::Recycling()) GTEST_SKIP() << "a sanitizer build keeps no blocks";
  // Sizes on both sides of each class edge, the largest recycled size and a heap-sized block.
  const std::size_t sizes[] = {0,
                               1,
                               16,
                               17,
                               48,
                               49,
                               200,
                               1000,
                               engine::recycler::kLargestRecycled,
                               engine::recycler::kLargestRecycled + 1,
                               100000};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    void* a = Allocate(size);
    void* b = Allocate(size);
    ASSERT_NE(a, b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    std::memset(a, 0xAB, size);
    std::memset(b, 0xCD, size);
    EXPECT_TRUE(size == 0 || static_cast<unsigned char*>(a)[size - 1] == 0xAB) << "blocks overlap";
    Free(a);
    const auto before = ThreadStats();
    void* c = Allocate(size);
    const auto after = ThreadStats();
    if (size <= engine::recycler::kLargestRecycled) {
      EXPECT_EQ(c, a) << "the block just freed serves the next request of its size";
      EXPECT_EQ(after.reused, before.reused + 1);
      EXPECT_EQ(after.fromHeap, before.fromHeap);
    } else {
      EXPECT_EQ(after.reused, before.reused) << "large blocks are not kept";
    }
    Free(b);
    Free(c);
  }
  Free(nullptr);
}

TEST(RecyclerTest, AThreadHandsItsListsBackWhenItEnds) {
  // A block made here and freed on a worker joins the worker's lists, which go back to the
  // heap when the worker ends (a leak checker would name anything left).
  if (!engine::recycler::Recycling()) GTEST_SKIP() << "a sanitizer build keeps no blocks";
  void* mine = Allocate(64);
  uint64_t heldAtEnd = 1;
  std::thread worker([&] {
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(Allocate(static_cast<std::size_t>(i * 8)));
    for (void* p : blocks) Free(p);
    Free(mine);
    heldAtEnd = ThreadStats().held;
  });
  worker.join();
  EXPECT_EQ(heldAtEnd, 101u);
}

// A routine whose frame holds an object that counts its destructions.
struct Guard {
  std::shared_ptr<int> alive;
};

class Waiter : public engine::Behaviour<Waiter> {
 public:
  int steps = 0;
  engine::Routine CRHold(std::shared_ptr<int> token, float seconds) {
    Guard guard{std::move(token)};
    ++steps;
    co_await engine::WaitSeconds{seconds};
    ++steps;
  }
};

TEST(RecyclerTest, RoutineFramesAreReusedAndARoutineDestroyedMidWaitFreesItsLocals) {
  engine::World world;
  engine::Node* node = world.CreateNode("n");
  auto* w = node->AddComponent<Waiter>();
  auto token = std::make_shared<int>(0);

  // Warm: one frame of this routine's size is on the list after it ends.
  w->StartRoutine(w->CRHold(token, 0.0f));
  world.Frame(1.0f / 60.0f);
  ASSERT_EQ(w->steps, 2);
  EXPECT_EQ(token.use_count(), 1);

  for (int round = 0; round < 3; ++round) {
    const auto before = ThreadStats();
    const engine::RoutineHandle h = w->StartRoutine(w->CRHold(token, 100.0f));
    if (engine::recycler::Recycling()) {
      EXPECT_EQ(ThreadStats().fromHeap, before.fromHeap) << "round " << round;
    }
    EXPECT_EQ(token.use_count(), 2) << "the guard lives in the waiting frame";
    world.Frame(1.0f / 60.0f);
    // Stopped mid-wait: the frame's locals are destroyed and the frame goes back to the list.
    w->StopRoutine(h);
    EXPECT_EQ(token.use_count(), 1) << "round " << round;
    EXPECT_EQ(world.stats().routines, 0u);
  }
  // A frame on a list is reused by a routine that then runs to its end as a fresh one does.
  w->steps = 0;
  w->StartRoutine(w->CRHold(token, 0.0f));
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(w->steps, 2);

  // Destroying the owner mid-wait frees the frame and its locals too.
  w->StartRoutine(w->CRHold(token, 100.0f));
  EXPECT_EQ(token.use_count(), 2);
  world.DestroyImmediate(node);
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
