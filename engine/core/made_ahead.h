#pragma once
// MadeAhead: bytes that take a while to make and never change (a texture painted in code),
// begun on a worker at launch so that the main thread finds them ready when the first scene
// is built, instead of painting them on the way to the first frame. Take() hands the worker's
// result over once (waiting if it is not finished) and otherwise makes the bytes on the spot:
// when nothing started them (headless runs, tests), when they were already handed over, and
// in the browser build, which has no threads. Either way the bytes are the same.
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

namespace engine {

class MadeAhead {
 public:
  using Make = std::vector<uint8_t> (*)();

  explicit MadeAhead(Make make) : make_(make) {}
  MadeAhead(const MadeAhead&) = delete;
  MadeAhead& operator=(const MadeAhead&) = delete;
  // A worker still making the bytes is waited for: it reads nothing that outlives this.
  ~MadeAhead() = default;

  // Starts making the bytes on a worker, unless that has already begun and is not yet taken.
  void Start();
  // The bytes: the worker's, once, or made now.
  std::vector<uint8_t> Take();
  // True while a worker's result waits to be taken.
  bool pending() const;

 private:
  const Make make_;
  mutable std::mutex mutex_;
  std::future<std::vector<uint8_t>> made_;
};

}  // namespace engine
