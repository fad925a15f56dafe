#include "engine/render/window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/sdl_check.h"

namespace engine {
namespace {
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 0;
constexpr int kDepthBits = 24;
constexpr int kColorBits = 8;
constexpr int kPendingNone = 0;
constexpr int kDisplayRetries = 3;
constexpr int kDisplayRetryMs = 100;
constexpr int kPendingPause = 1;
constexpr int kPendingResume = 2;

void ReportNoDisplay(std::string_view why) {
  log::Error("No display available: {}. Run with --headless to play without a window.", why);
}

// SDL falls back to drivers that show nothing when no display server answers; a window there
// would look like a hang. Asking for one explicitly (SDL_VIDEODRIVER) is still allowed.
bool IsInvisibleDriver(const char* driver) {
  if (!driver) return true;
  const std::string_view d(driver);
  return d == "offscreen" || d == "dummy";
}

bool SetGlAttribute(SDL_GLattr attr, int value, const char* name) {
  if (SDL_GL_SetAttribute(attr, value) == 0) return true;
  log::Error("SDL_GL_SetAttribute({}, {}) failed: {}", name, value, SDL_GetError());
  return false;
}

bool RequestGlesContext() {
  return SetGlAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES,
                        "SDL_GL_CONTEXT_PROFILE_MASK") &&
         SetGlAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor, "SDL_GL_CONTEXT_MAJOR_VERSION") &&
         SetGlAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor, "SDL_GL_CONTEXT_MINOR_VERSION") &&
         SetGlAttribute(SDL_GL_DOUBLEBUFFER, 1, "SDL_GL_DOUBLEBUFFER") &&
         SetGlAttribute(SDL_GL_DEPTH_SIZE, kDepthBits, "SDL_GL_DEPTH_SIZE") &&
         SetGlAttribute(SDL_GL_RED_SIZE, kColorBits, "SDL_GL_RED_SIZE") &&
         SetGlAttribute(SDL_GL_GREEN_SIZE, kColorBits, "SDL_GL_GREEN_SIZE") &&
         SetGlAttribute(SDL_GL_BLUE_SIZE, kColorBits, "SDL_GL_BLUE_SIZE");
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  // Hints first: SDL reads them when its subsystems start. With both syntheses off a tap
  // reaches Input once, as a finger on phones and as the mouse on the desktop.
  sdl::CheckHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  sdl::CheckHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  sdl::CheckHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportNoDisplay(fmt::format("SDL_InitSubSystem(SDL_INIT_VIDEO) failed: {}", SDL_GetError()));
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // A display server that is set but busy (a loaded Xvfb right after another client left) can
  // refuse one connection; SDL then settles on its invisible fallback. Try again briefly
  // before concluding that there is no display.
  const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  for (int attempt = 1; displayNamed && IsInvisibleDriver(driver) && !std::getenv("SDL_VIDEODRIVER") &&
                        attempt <= kDisplayRetries;
       ++attempt) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Delay(static_cast<Uint32>(kDisplayRetryMs * attempt));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      ReportNoDisplay(fmt::format("SDL_InitSubSystem(SDL_INIT_VIDEO) failed: {}", SDL_GetError()));
      return nullptr;
    }
    driver = SDL_GetCurrentVideoDriver();
  }
  if (IsInvisibleDriver(driver) && !std::getenv("SDL_VIDEODRIVER")) {
    ReportNoDisplay(
        fmt::format("SDL found only the '{}' video driver (is DISPLAY set?)", driver ? driver : "none"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  if (!RequestGlesContext()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  if (options.displayReady) options.displayReady();
  // From here on the window's destructor releases the video subsystem.
  std::unique_ptr<Window> w(new Window());

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  const bool showLater = options.visible && options.contextReady;
  flags |= options.visible && !showLater ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  w->window_ = sdl::CheckPtr(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, options.size.x, options.size.y, flags),
                             "SDL_CreateWindow");
  if (!w->window_) {
    ReportNoDisplay("the window could not be created");
    return nullptr;
  }
  w->context_ = sdl::CheckPtr(SDL_GL_CreateContext(w->window_), "SDL_GL_CreateContext (OpenGL ES 3.0)");
  if (!w->context_) {
    log::Error(
        "This machine offers no OpenGL ES 3.0 context (install Mesa's drivers, or run with --headless)");
    return nullptr;
  }
  if (!sdl::Check(SDL_GL_MakeCurrent(w->window_, w->context_), "SDL_GL_MakeCurrent")) return nullptr;
  if (options.contextReady && !options.contextReady()) return nullptr;
  if (showLater) SDL_ShowWindow(w->window_);

  if (options.vsync) {
    // Some drivers (Xvfb, remote desktops) refuse vsync; the runner then paces frames itself.
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_)
      log::Info("vsync unavailable ({}); frames are paced by the clock instead", SDL_GetError());
  } else if (SDL_GL_SetSwapInterval(0) != 0) {
    log::Debug("SDL_GL_SetSwapInterval(0) failed: {}", SDL_GetError());
  }

  // The phone must never dim or sleep while the game runs.
  SDL_DisableScreenSaver();
  w->mainThread_ = SDL_ThreadID();
  SDL_AddEventWatch(&Window::EventWatch, w.get());
  Input::SetScreenSize(w->size());
  const glm::ivec2 px = w->drawableSize();
  log::Info("window {}x{} (drawable {}x{}, driver {}, vsync {})", w->size().x, w->size().y, px.x, px.y,
            driver ? driver : "?", w->vsync_ ? "on" : "off");
  return w;
}

Window::~Window() {
  if (mainThread_ != 0) SDL_DelEventWatch(&Window::EventWatch, this);
  SDL_EnableScreenSaver();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::size() const {
  glm::ivec2 s{0};
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::drawableSize() const {
  glm::ivec2 s{0};
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

void Window::SetSize(glm::ivec2 size) {
  SDL_SetWindowSize(window_, size.x, size.y);
  Input::SetScreenSize(this->size());
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::OpenURL(const std::string& url) {
  if (url.empty()) {
    log::Error("OpenURL: empty address");
    return false;
  }
  return sdl::Check(SDL_OpenURL(url.c_str()), "SDL_OpenURL");
}

int Window::EventWatch(void* self, SDL_Event* event) {
  auto* w = static_cast<Window*>(self);
  bool pause = false;
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND: pause = true; break;
    case SDL_APP_DIDENTERFOREGROUND: pause = false; break;
    default: return 1;
  }
  // The OS may give the app no more time after this event: on the main thread deliver now;
  // from another thread leave a note that the next PumpEvents reads first.
  if (SDL_ThreadID() == w->mainThread_)
    w->DeliverPause(pause);
  else
    w->pendingLifecycle_.store(pause ? kPendingPause : kPendingResume);
  return 1;
}

void Window::DeliverPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  log::Info("application {}", paused ? "paused (background)" : "resumed");
  if (world_) world_->SendApplicationPause(paused);
}

int Window::FingerSlot(int64_t sdlFinger, bool allocate) {
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (fingerUsed_[i] && fingers_[i] == sdlFinger) return static_cast<int>(i);
  if (!allocate) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = sdlFinger;
      return static_cast<int>(i);
    }
  }
  return -1;  // more fingers than the engine tracks: the extra ones are ignored
}

bool Window::PumpEvents() {
  bool quit = false;
  if (const int pending = pendingLifecycle_.exchange(kPendingNone); pending != kPendingNone)
    DeliverPause(pending == kPendingPause);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) HandleEvent(e, quit);
  return quit;
}

void Window::HandleEvent(const SDL_Event& e, bool& quit) {
  const glm::ivec2 winSize = size();
  auto fingerPosition = [&](const SDL_TouchFingerEvent& f) {
    return glm::vec2(f.x * static_cast<float>(winSize.x), f.y * static_cast<float>(winSize.y));
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND: DeliverPause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: DeliverPause(false); break;
    case SDL_APP_LOWMEMORY: log::Warn("the system reports low memory"); break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Input::SetScreenSize(winSize); break;
        // The desktop's equivalents of going to the background and coming back.
        // A browser tab that is hidden (switched away from, phone locked) reports HIDDEN.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: DeliverPause(true); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: DeliverPause(false); break;
        default: break;
      }
      break;

    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      Input::Queue({InputEvent::Kind::PointerDown, 0, {e.button.x, e.button.y}});
      break;
    case SDL_MOUSEMOTION:
      // A finger has no hover: the mouse only moves "the touch" while its button is held.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      Input::Queue({InputEvent::Kind::PointerMove, 0, {e.motion.x, e.motion.y}});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      Input::Queue({InputEvent::Kind::PointerUp, 0, {e.button.x, e.button.y}});
      break;

    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const int slot = FingerSlot(e.tfinger.fingerId, true);
      if (slot >= 0) Input::Queue({InputEvent::Kind::PointerDown, slot, fingerPosition(e.tfinger)});
      break;
    }
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const int slot = FingerSlot(e.tfinger.fingerId, false);
      if (slot >= 0) Input::Queue({InputEvent::Kind::PointerMove, slot, fingerPosition(e.tfinger)});
      break;
    }
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const int slot = FingerSlot(e.tfinger.fingerId, false);
      if (slot < 0) break;
      fingerUsed_[static_cast<std::size_t>(slot)] = false;
      Input::Queue({InputEvent::Kind::PointerUp, slot, fingerPosition(e.tfinger)});
      break;
    }

    case SDL_KEYDOWN:
      if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        Input::QueueBack();
      break;
    default: break;
  }
}

}  // namespace engine
