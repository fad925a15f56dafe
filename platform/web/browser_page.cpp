#include "platform/web/browser_page.h"

#include <SDL.h>
#include <emscripten.h>

#include "engine/core/log.h"

namespace platform::web {
namespace {

// The page defines these hooks on Module; a page without them (a test harness) loses nothing.
EM_JS(void, CallPagePersist, (), {
  if (Module.vorlintzPersist) Module.vorlintzPersist();
});
EM_JS(void, CallPageExit, (int status), {
  if (Module.vorlintzExit) Module.vorlintzExit(status);
});

void PushKey(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  if (SDL_PushEvent(&e) < 0) engine::log::Warn("SDL_PushEvent (back key) failed: {}", SDL_GetError());
}

}  // namespace

void PersistStorage() { CallPagePersist(); }

void ReportExit(int status) { CallPageExit(status); }

}  // namespace platform::web

// The page's history handler calls this when the browser's back button or gesture fires: it
// reaches the game as the phone's back key, through the window's ordinary key path.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlintz_back() {
  platform::web::PushKey(SDL_KEYDOWN);
  platform::web::PushKey(SDL_KEYUP);
}
