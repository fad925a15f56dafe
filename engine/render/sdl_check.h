#pragma once
// The one check every fallible SDL call goes through: on failure it logs the call's name with
// SDL_GetError() and tells the caller, which decides whether that is fatal.
#include <SDL.h>

#include "engine/core/log.h"

namespace engine::sdl {

// For calls that return 0 on success and a negative code on failure.
inline bool Check(int result, const char* call) {
  if (result >= 0) return true;
  log::Error("{} failed: {}", call, SDL_GetError());
  return false;
}

// For calls that return a pointer (or handle), null on failure.
template <class T>
T* CheckPtr(T* result, const char* call) {
  if (!result) log::Error("{} failed: {}", call, SDL_GetError());
  return result;
}

// SDL_SetHint returns SDL_FALSE when a hint could not be set.
inline bool CheckHint(const char* name, const char* value) {
  if (SDL_SetHint(name, value) == SDL_TRUE) return true;
  log::Warn("SDL_SetHint({}, {}) was refused", name, value);
  return false;
}

}  // namespace engine::sdl
