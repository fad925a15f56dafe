#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

// glibc lets a program replace malloc and friends, and keeps its own under __libc_* names:
// the replacements below count, then hand the work to them. operator new reaches them through
// malloc, so it is counted once, like any C allocation.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
// Each thread counts its own: a frame runs on one thread, and a shared counter would put a
// locked increment into every allocation, a cost the game does not pay that would weigh on
// every figure measured with it (a level's build makes about 4,000 allocations).
thread_local uint64_t tAllocations = 0;
std::atomic<bool> gReportStacks{false};
thread_local bool tInReport = false;

void Report() {
  // backtrace may allocate the first time it runs (it loads the unwinder): that one is not
  // reported, nor counted twice.
  tInReport = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  static const char kLine[] = "alloc\n";
  (void)!write(2, kLine, sizeof kLine - 1);
  backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, 2);
  tInReport = false;
}

void Count() {
  ++tAllocations;
  if (gReportStacks.load(std::memory_order_relaxed) && !tInReport) Report();
}
}  // namespace

namespace bench {
uint64_t AllocationCount() { return tAllocations; }
void ReportStacks(bool on) {
  static const bool wanted = std::getenv("VORLINTZ_ALLOC_STACKS") != nullptr;
  if (on && wanted) {
    // Load the unwinder now, outside the window.
    void* frame[1];
    backtrace(frame, 1);
  }
  gReportStacks.store(on && wanted, std::memory_order_relaxed);
}
}  // namespace bench

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
// A realloc may move the block: it is an allocation as far as a steady frame is concerned.
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
