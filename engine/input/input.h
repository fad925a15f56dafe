#pragma once
// Input: touches first, the mouse acting as the first touch on the desktop, and the back key
// (Escape, the Android back key). Producers (the window's event pump, a script, the autoplay
// bot, tests) queue events; the world applies them at the start of each frame, so every
// source takes the same path as a finger. Positions are window pixels, origin top-left.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Back };
  Kind kind = Kind::PointerDown;
  int fingerId = 0;  // 0 is the first touch (and the mouse)
  glm::vec2 position{0.0f};
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;

  // ---- producers ----
  static void Queue(const InputEvent& e);
  // Helpers for the first touch, in window pixels.
  static void QueuePress(glm::vec2 position);
  static void QueueMove(glm::vec2 position);
  static void QueueRelease(glm::vec2 position);
  static void QueueBack();

  // Per-frame sources (a script, the bot) are polled at the start of every frame, before the
  // queue is applied.
  using Source = std::function<void()>;
  static void SetFrameSource(Source source);

  // Called by the world at the start of a frame.
  static void BeginFrame();
  // Forget all state (a fresh world).
  static void Reset();

  // ---- per-frame queries ----
  static int touchCount();
  static const Touch& GetTouch(int index);
  // The first touch (finger 0 / the mouse) went down or up during this frame, or is held.
  static bool PointerDown();
  static bool PointerUp();
  static bool PointerHeld();
  static glm::vec2 PointerPosition();
  static bool BackPressed();

  // Whether the first touch is over a UI control; answered by the UI layer's hook.
  static bool IsPointerOverUI();
  using OverUiQuery = std::function<bool(glm::vec2 position)>;
  static void SetOverUiQuery(OverUiQuery query);

  // Window size in pixels, for callers that work in normalised coordinates (scripts).
  static void SetScreenSize(glm::ivec2 size);
  static glm::ivec2 screenSize();
  // The device's safe-area insets in window pixels (x: top, y: bottom): the notch or status
  // bar and the home indicator. Set by the platform layer (or --safe-area on the desktop);
  // canvases follow them unless given their own.
  static void SetSafeAreaInsets(glm::vec2 topBottom);
  static glm::vec2 safeAreaInsets();
};

}  // namespace engine
