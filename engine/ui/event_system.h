#pragma once
// EventSystem: turns the first touch into UI events. Early each frame (before game Updates)
// it raycasts the pointer against the live canvases' elements — topmost first, skipping
// inactive nodes, graphics with raycastTarget off and subtrees whose CanvasGroup does not
// block raycasts — and routes press, release, click and drag to the PointerHandlers above the
// hit. It also answers Input::IsPointerOverUI. One per UI, usually on the canvas node.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;
class Node;

class EventSystem : public Behaviour<EventSystem> {
 public:
  // Route input before any game Update reads the frame's state.
  static constexpr int kExecutionOrder = -10000;
  // Movement (canvas units) after which a press becomes a drag.
  static constexpr float kDragThreshold = 20.0f;

  enum class ClickResult { Queued, NoControl, Inactive, NotInteractable, Covered };

  EventSystem() = default;
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  // The most recently enabled event system, or nullptr.
  static EventSystem* current() { return current_; }

  // The topmost element that takes hits at a window-pixel point, or nullptr.
  static Graphic* Raycast(glm::vec2 windowPoint);
  // Whether a point is over an element that takes hits.
  static bool IsOverUi(glm::vec2 windowPoint) { return Raycast(windowPoint) != nullptr; }

  // Queues a press at the control's centre and its release through Input, so a scripted
  // click takes the same path as a finger (the click lands over the next two frames).
  // Anything but Queued queues nothing; Covered means another element is on top of it.
  static ClickResult ClickAt(Node* control);
  static const char* Describe(ClickResult r);

  // A handler going away (disabled or destroyed) must be forgotten mid-press.
  void Forget(const PointerHandler* handler);
  // The handlers of the press in progress, if any.
  PointerHandler* pressTarget() const { return press_; }
  PointerHandler* dragTarget() const { return drag_; }
  bool dragging() const { return dragging_; }

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void BeginPress(glm::vec2 position);
  void MovePress(glm::vec2 position);
  // Ends the press; returns the handler to click, if the release earned one.
  PointerHandler* EndPress(glm::vec2 position, PointerEvent& clickEvent);
  void Reset();

  static inline EventSystem* current_ = nullptr;

  PointerHandler* press_ = nullptr;
  PointerHandler* drag_ = nullptr;
  bool pressing_ = false;
  bool dragging_ = false;
  bool clickEligible_ = false;
  bool inside_ = false;
  float dragThresholdPixels_ = 0.0f;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
};

}  // namespace engine
