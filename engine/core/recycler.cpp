#include "engine/core/recycler.h"

#include <cstdlib>
#include <new>

#if !defined(_WIN32)
#include <pthread.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VORLINTZ_RECYCLER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLINTZ_RECYCLER_OFF 1
#endif
#endif
#ifndef VORLINTZ_RECYCLER_OFF
#define VORLINTZ_RECYCLER_OFF 0
#endif

namespace engine::recycler {
namespace {

// Each block starts with a header that names its size class; the caller's part follows, still
// aligned to 16 bytes.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGranule = 32;
constexpr uint32_t kClasses = static_cast<uint32_t>((kLargestRecycled + kHeader - 1) / kGranule + 1);
// A block of this class is an ordinary heap block.
constexpr uint32_t kHeapClass = UINT32_MAX;

struct Header {
  uint32_t sizeClass;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible and zero-initialised, so it is usable at any point of a thread's
// life, before the first allocation and after the lists have been handed back.
struct Lists {
  FreeBlock* head[kClasses];
  bool closed;
  bool drainerArmed;
  Stats stats;
};
thread_local Lists tLists{};

void Drain() noexcept {
  Lists& l = tLists;
  l.closed = true;
  for (FreeBlock*& head : l.head) {
    while (head) {
      FreeBlock* next = head->next;
      std::free(head);
      head = next;
    }
  }
  l.stats.held = 0;
}

// Hands the lists back when the thread ends, armed the first time a block is taken from the
// heap. Where there are POSIX threads it is a thread key's destructor, not a thread_local
// object's: the C library registers the latter under the dynamic loader's lock, so the main
// thread's first routine of a run waited the whole time a worker spent loading the sound
// libraries (5 to 6 ms on the way to the first frame).
#if defined(_WIN32)
struct Drainer {
  ~Drainer() { Drain(); }
};

void ArmDrainer() {
  thread_local Drainer drainer;
  (void)drainer;
  tLists.drainerArmed = true;
}
#else
void ArmDrainer() {
  static pthread_key_t key;
  static const bool made = pthread_key_create(&key, [](void*) { Drain(); }) == 0;
  // Any value but null has the destructor called. Without a key (the process has used up
  // its keys) a thread's lists stay with it when it ends.
  if (made) pthread_setspecific(key, &tLists);
  tLists.drainerArmed = true;
}
#endif

void* FromHeap(std::size_t bytes, uint32_t sizeClass) {
  void* raw = std::malloc(bytes);
  if (!raw) throw std::bad_alloc();
  static_cast<Header*>(raw)->sizeClass = sizeClass;
  return static_cast<char*>(raw) + kHeader;
}

}  // namespace

void* Allocate(std::size_t size) {
  Lists& l = tLists;
  if (VORLINTZ_RECYCLER_OFF || size > kLargestRecycled || l.closed)
    return FromHeap(size + kHeader, kHeapClass);
  const auto sizeClass = static_cast<uint32_t>((size + kHeader - 1) / kGranule);
  if (FreeBlock* block = l.head[sizeClass]) {
    l.head[sizeClass] = block->next;
    ++l.stats.reused;
    --l.stats.held;
    static_cast<Header*>(static_cast<void*>(block))->sizeClass = sizeClass;
    return reinterpret_cast<char*>(block) + kHeader;
  }
  if (!l.drainerArmed) ArmDrainer();
  ++l.stats.fromHeap;
  return FromHeap((sizeClass + 1) * kGranule, sizeClass);
}

void Free(void* block) noexcept {
  if (!block) return;
  char* raw = static_cast<char*>(block) - kHeader;
  const uint32_t sizeClass = reinterpret_cast<Header*>(raw)->sizeClass;
  Lists& l = tLists;
  if (sizeClass == kHeapClass || l.closed) {
    std::free(raw);
    return;
  }
  auto* freed = reinterpret_cast<FreeBlock*>(raw);
  freed->next = l.head[sizeClass];
  l.head[sizeClass] = freed;
  ++l.stats.held;
}

Stats ThreadStats() { return tLists.stats; }

bool Recycling() { return !VORLINTZ_RECYCLER_OFF; }

}  // namespace engine::recycler
