#pragma once
// The process's memory as the system counts it. glibc's allocator keeps what is freed for
// reuse, in a pool per thread that ever allocated: the driver's raster threads and the
// start-up workers each leave one behind, and a pool's free pages stay resident until
// something reuses them. These two calls keep that slack small; elsewhere they do nothing.
#include <cstddef>

namespace engine::memory {

// Once, first thing in main, before any thread starts: every thread allocates from the one
// pool. No thread of ours allocates in a steady frame; the driver's few allocations a frame
// now take the pool's one lock, which cost nothing measurable in paired runs.
void TuneAllocator();

// Hands the allocator's wholly free pages back to the system; what the resident set shrank
// by, in bytes (0 where the allocator cannot). It walks the whole heap (about a millisecond),
// so it is for the moments after much was freed, not for every frame.
std::size_t ReturnFreeMemory();

}  // namespace engine::memory
