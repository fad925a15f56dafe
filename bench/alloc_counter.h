#pragma once
// Counts heap allocations made through operator new in this process, so a benchmark can
// report how many a steady frame makes (the goal is none).
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
