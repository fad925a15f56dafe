#pragma once
// PointerHandler: what a UI component implements to receive the first touch from the
// EventSystem. The event system walks up from the element under the finger and gives the
// press to the first handler that takes presses and drags to the first that takes drags (a
// button inside a scroll view: the button gets the press, the scroll view the drag, and a
// drag that begins cancels the click). Implemented by components alongside Component.
#include <glm/glm.hpp>

namespace engine {

struct PointerEvent {
  glm::vec2 position{0.0f};       // window pixels, now
  glm::vec2 pressPosition{0.0f};  // where the press began
  glm::vec2 delta{0.0f};          // movement since the previous event of this press
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  // Asked at the moment of the press.
  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }

  virtual void OnPointerDown(const PointerEvent&) {}
  // The finger moved onto (true) or off (false) the handler while holding its press.
  virtual void OnPointerInside(bool /*inside*/) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Press and release both over this handler, with no drag in between.
  virtual void OnPointerClick(const PointerEvent&) {}

  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

 protected:
  PointerHandler() = default;
  PointerHandler(const PointerHandler&) = default;
  PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace engine
