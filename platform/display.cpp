/*
 * Forwards two requests to SDL, each only after a check that the video subsystem is up; a failed
 * URL request leaves SDL's reason in the log.
 */
#include "platform/display.h"

#include <string>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace platform {

void KeepDisplayOn() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    engine::log::Debug("display: no video subsystem, nothing to keep awake");
    return;
  }
  SDL_DisableScreenSaver();
}

bool OpenUrl(std::string_view url) {
  engine::TraceEvent("url").Str("url", url);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    engine::log::Info("display: would open {} (no video subsystem in this run)", url);
    return false;
  }
  // SDL_OpenURL needs a null-terminated string, which a string_view does not promise.
  const std::string text(url);
  if (SDL_OpenURL(text.c_str()) != 0) {
    engine::log::Warn("display: SDL_OpenURL(\"{}\") failed: {}", text, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace platform
