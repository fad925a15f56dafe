#pragma once
// Counts heap allocations made in this process, so a benchmark can report how many a steady
// frame makes (the goal is none). Every malloc, calloc, realloc and aligned allocation counts,
// which takes in operator new and the C code (SQLite, Bullet's pools, the driver) alike.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
