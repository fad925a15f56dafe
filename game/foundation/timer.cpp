/*
 * Turns a delayed task into a routine on the caller's behaviour: Schedule starts CRRunAfter, which
 * waits out the delay and then runs the handlers.
 */
#include "game/foundation/timer.h"

#include "engine/core/log.h"

void Timer::Task::operator()() const {
  for (const auto& handler : handlers_)
    if (handler) handler();
}

engine::RoutineHandle Timer::Schedule(engine::Component* _behaviour, float delay, Task task) {
  behaviour = _behaviour;
  if (_behaviour == nullptr) {
    engine::log::Error(
        "Timer::Schedule: no behaviour to own the task; pass the behaviour whose "
        "lifetime the delayed task should follow");
    return {};
  }
  // StartRoutine itself reports an inactive owner and returns an invalid handle.
  return _behaviour->StartRoutine(CRRunAfter(delay, std::move(task)));
}

// Taking the task by value keeps it in the coroutine frame across the wait.
engine::Routine Timer::CRRunAfter(float delay, Task task) {
  co_await engine::WaitSeconds{delay};
  task();
}
