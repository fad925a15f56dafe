#pragma once
// Recycler: small blocks that come and go every frame (routine frames, shard bodies, Bullet's
// broadphase proxies) are kept on free lists, one per size class, instead of going back to
// the heap, so a steady frame allocates nothing once the lists hold what a frame needs. Nodes
// and components come from it too: a level's build makes thousands right after the last
// level's were destroyed, and takes their blocks back at once where the heap would first sort
// every freed chunk again.
//
// The lists belong to the calling thread and are never shared, so no lock is taken. A block
// freed on another thread than the one that made it joins that other thread's list. When a
// thread ends, its lists are handed back to the heap (leak checkers see nothing held), and
// from then on that thread's allocations and frees go straight to the heap.
//
// Under AddressSanitizer every block goes straight back to the heap instead, so a use after
// free of a routine frame or a body is still caught (Recycling() says which build this is).
//
// Blocks are aligned to 16 bytes, like malloc's. Blocks over kLargestRecycled bytes are plain
// heap blocks with the same header, so one Free takes any block Allocate returned.
#include <cstddef>
#include <cstdint>

namespace engine::recycler {

inline constexpr std::size_t kLargestRecycled = 4096;

// Never returns nullptr: throws std::bad_alloc when the heap is exhausted.
void* Allocate(std::size_t size);
// Takes any block from Allocate (or nullptr).
void Free(void* block) noexcept;

// False in sanitizer builds, where nothing is kept.
bool Recycling();

// What the calling thread's lists have done so far.
struct Stats {
  uint64_t fromHeap = 0;  // blocks that had to come from the heap
  uint64_t reused = 0;    // blocks served from a free list
  uint64_t held = 0;      // blocks waiting on the free lists now
};
Stats ThreadStats();

}  // namespace engine::recycler
