#pragma once
// Counts heap allocations made on the calling thread, so a benchmark can report how many a
// steady frame makes on the thread that runs it (the goal is none). Every malloc, calloc,
// realloc and aligned allocation counts, which takes in operator new and the C code (SQLite,
// Bullet's pools, the driver) alike.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// While on, and when VORLINTZ_ALLOC_STACKS is set in the environment, every counted
// allocation writes its call stack to standard error (one "alloc" line, then the frames as
// `binary(+offset)`, which `addr2line -f -C -e binary offset` turns into names), so the one
// who finds a steady frame allocating can see where from.
void ReportStacks(bool on);
}  // namespace bench
