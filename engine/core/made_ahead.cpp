/*
 * Runs the maker function on a std::async worker or in the caller, with a mutex around the future.
 */
#include "engine/core/made_ahead.h"

#include <utility>

namespace engine {

void MadeAhead::Start() {
#ifndef __EMSCRIPTEN__
  std::lock_guard lock(mutex_);
  if (made_.valid()) return;
  made_ = std::async(std::launch::async, make_);
#endif
}

std::vector<uint8_t> MadeAhead::Take() {
  std::future<std::vector<uint8_t>> made;
  {
    // Only the move happens under the lock; waiting for the worker comes after it, so pending()
    // and Start() are not held up.
    std::lock_guard lock(mutex_);
    made = std::move(made_);
  }
  return made.valid() ? made.get() : make_();
}

bool MadeAhead::pending() const {
  std::lock_guard lock(mutex_);
  return made_.valid();
}

}  // namespace engine
