#pragma once
// Timer: runs a parameterless task once after a delay of game time, as a routine owned by a
// behaviour, so the task is dropped when that behaviour is deactivated or destroyed before
// the delay ends. Stateless apart from `behaviour`, the owner of the latest schedule.
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class Timer {
 public:
  // A task: handlers with no arguments and no result, run in the order they were added.
  class Task {
   public:
    Task() = default;
    // A task of one handler, so a lambda can be passed where a Task is expected.
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, Task> && std::invocable<F&>) Task(F&& handler) {
      Add(std::forward<F>(handler));
    }

    void Add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    // Calls every handler in order; one that throws ends the call and the exception passes on.
    void operator()() const;
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }

   private:
    std::vector<std::function<void()>> handlers_;
  };

  Timer() = delete;

  // The behaviour passed to the latest Schedule call (whether or not it could start).
  static inline engine::Component* behaviour = nullptr;

  // Runs `task` once, `delay` seconds of scaled game time from now (a delay of 0 means the
  // next resumption of routines, never inside this call). Each schedule is its own routine;
  // the handle stops it early. An owner that is null or inactive schedules nothing and logs.
  static engine::RoutineHandle Schedule(engine::Component* _behaviour, float delay, Task task);

 private:
  static engine::Routine CRRunAfter(float delay, Task task);
};
