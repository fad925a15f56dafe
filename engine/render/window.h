#pragma once
// Window: the game's SDL2 window with its OpenGL ES 3.0 context, and the bridge from SDL's
// events to the engine — touches and the mouse to Input (as fingers), Escape and the Android
// back key to Back, resizes to Input's screen size, and the application going to the
// background and back to World::SendApplicationPause. One per run, made by the runner before
// the renderer's GL backend and destroyed after it. Main thread only.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/input.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class World;

struct WindowOptions {
  std::string title = "Vorlintz 3D";
  glm::ivec2 size{540, 960};  // portrait, like the phone it is made for
  bool vsync = true;
  bool resizable = true;
  bool visible = true;
  // Called once SDL's video is up and before the window and its context open, which is the
  // slow part: work that may run beside it (the fonts' bake) begins here.
  std::function<void()> displayReady;
  // Called once the context is current and before the window first shows (a visible window
  // is kept hidden until then): work begun in displayReady can be finished here. Returning
  // false stops the start before anything showed: Create returns nullptr and leaves the
  // reason to the caller.
  std::function<bool()> contextReady;
};

class Window {
 public:
  // nullptr (with one clear logged message) when there is no display or no GL ES 3 context.
  static std::unique_ptr<Window> Create(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending SDL event; true when the user asked to quit (closing the window).
  [[nodiscard]] bool PumpEvents();
  void SwapBuffers();

  // Window pixels: the units of input and the UI.
  glm::ivec2 size() const;
  // GL pixels, larger than size() on high-DPI screens.
  glm::ivec2 drawableSize() const;
  void SetSize(glm::ivec2 size);
  bool vsync() const { return vsync_; }

  // The world told about the application pausing (backgrounded, minimised, focus lost) and
  // resuming. Each change is delivered once.
  void SetLifecycleTarget(World* world) { world_ = world; }
  bool paused() const { return paused_; }

  // Opens `url` in the system's browser or store app; false (logged) when it cannot.
  static bool OpenURL(const std::string& url);

 private:
  Window() = default;
  // Runs inside SDL's event push, possibly on another thread (Android's activity thread).
  static int EventWatch(void* self, SDL_Event* event);
  void HandleEvent(const SDL_Event& e, bool& quit);
  void DeliverPause(bool paused);
  int FingerSlot(int64_t sdlFinger, bool allocate);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  World* world_ = nullptr;
  unsigned long mainThread_ = 0;
  bool paused_ = false;
  // Set by the event watch when the OS announces a change off the main thread: 1 = pause,
  // 2 = resume, 0 = nothing pending.
  std::atomic<int> pendingLifecycle_{0};
  bool mouseDown_ = false;
  // SDL's finger ids are large and arbitrary; the engine's are small and reused from 0.
  std::array<int64_t, Input::kMaxTouches> fingers_{};
  std::array<bool, Input::kMaxTouches> fingerUsed_{};
};

}  // namespace engine
