#pragma once
// Instruction counts of the timed loop alone: under
//   valgrind --tool=callgrind --collect-atstart=no vorlintz_bench --benchmark_filter=...
// callgrind counts only between the two toggles a benchmark places around its timed frames, so
// the level's build and warm-up stay out of the figure (divide by the frames it reports).
// Without valgrind's header, or outside valgrind, the toggles do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORLINTZ_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define VORLINTZ_CALLGRIND_TOGGLE() ((void)0)
#endif
