/*
 * Limits glibc to one arena and measures a heap trim by reading the resident set on either side of
 * it; without glibc both calls are stubs.
 */
#include "engine/core/process_memory.h"

#if defined(__GLIBC__)
#include <cstdio>

#include <malloc.h>
#include <unistd.h>
#endif

namespace engine::memory {

#if defined(__GLIBC__)

namespace {

// Resident pages from /proc/self/statm, in bytes; 0 when it cannot be read.
std::size_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  // Resident pages are the second field, so both must parse; 300 pages of 4096 bytes give 1228800.
  const bool read = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
  std::fclose(f);
  return read ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

void TuneAllocator() { mallopt(M_ARENA_MAX, 1); }

std::size_t ReturnFreeMemory() {
  const std::size_t before = ResidentBytes();
  malloc_trim(0);
  const std::size_t after = ResidentBytes();
  // Other threads may allocate during the trim; the unsigned difference would wrap if the resident
  // set grew, so growth reports 0.
  return before > after ? before - after : 0;
}

#else

void TuneAllocator() {}
std::size_t ReturnFreeMemory() { return 0; }

#endif

}  // namespace engine::memory
