#pragma once
// Routines: C++20 coroutines owned by a component and advanced by the world once per frame.
//
//   engine::Routine CRBlink(float period) {
//     for (;;) { co_await engine::WaitSeconds{period}; Toggle(); }
//   }
//   StartRoutine(CRBlink(0.5f));
//
// StartRoutine runs the body synchronously up to its first suspension. Waits: `NextFrame`,
// `WaitSeconds` (game time: stands still at time scale 0), `WaitSecondsRealtime`,
// `WaitEndOfFrame`, `WaitUntil{pred}` (checked once a frame from the next frame on), and
// `co_await CRother()` to run another routine as a nested step. Every wait resumes on a later
// frame than the one it was entered in, so a wait of 0 means "next frame". A routine dies with
// its owner's deactivation or destruction; an exception escaping it reaches the world's frame.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/recycler.h"
#include "engine/core/toolchain_compat.h"

namespace engine {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    uint32_t slot = UINT32_MAX;
    Handle parent{};
    std::exception_ptr error;

    // Routines start and end all through play (a ring's pulse, a cloud's crossing): their
    // frames come from the recycler, so the heap sees a frame size only the first time.
    static void* operator new(std::size_t size) { return recycler::Allocate(size); }
    static void operator delete(void* frame) noexcept { recycler::Free(frame); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        if (Handle p = h.promise().parent) return p;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

  struct NestedAwaiter {
    Handle child;
    bool await_ready() noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().parent = parent;
      child.promise().slot = parent.promise().slot;
      return child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  // The child frame stays owned by this Routine object, which lives in the parent's frame
  // until the co_await expression ends.
  NestedAwaiter operator co_await() & noexcept { return {h_}; }
  NestedAwaiter operator co_await() && noexcept { return {h_}; }

 private:
  Handle h_;
};

// A started routine, for StopRoutine. A stale handle (the routine ended) stops nothing.
struct RoutineHandle {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool valid() const { return index != UINT32_MAX; }
};

namespace detail {
enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until };
// Records what the routine in the suspending frame waits for. Implemented by the scheduler.
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, bool (*until)(void*), void* ctx);
}  // namespace detail

struct NextFrame {
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::NextFrame, 0, nullptr, nullptr);
  }
  void await_resume() noexcept {}
};

struct WaitSeconds {
  float seconds = 0;
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::Seconds, static_cast<double>(seconds), nullptr, nullptr);
  }
  void await_resume() noexcept {}
};

struct WaitSecondsRealtime {
  float seconds = 0;
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::SecondsRealtime, static_cast<double>(seconds), nullptr, nullptr);
  }
  void await_resume() noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SuspendOn(h, detail::WaitKind::EndOfFrame, 0, nullptr, nullptr);
  }
  void await_resume() noexcept {}
};

template <class Pred>
struct WaitUntil {
  Pred pred;
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SuspendOn(h, detail::WaitKind::Until, 0, &Check, &pred); }
  void await_resume() noexcept {}
  static bool Check(void* p) { return static_cast<bool>((*static_cast<Pred*>(p))()); }
};
template <class Pred>
WaitUntil(Pred) -> WaitUntil<Pred>;

}  // namespace engine
