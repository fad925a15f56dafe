#pragma once
// ScrollRect: a scroll view. The finger drags a content rectangle inside a viewport along
// the enabled axes; released, the content keeps its velocity and slows down (inertia), and
// content pulled past an end springs back (elastic) or stops at it (clamped). Runs on
// unscaled time so it works under a paused game. Lives on the scroll view's node; the
// viewport (its own rectangle unless set) should carry a RectMask to clip the content.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour<ScrollRect>, public PointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  ScrollRect() = default;
  ScrollRect(const ScrollRect& other);

  RectTransform* content() const { return content_; }
  void SetContent(RectTransform* content) { content_ = content; }
  // The rectangle the content scrolls in; this node's rect transform when unset.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType movementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  // Seconds the spring takes (roughly) to bring overshooting content back.
  float elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the velocity left after one second of coasting.
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r) { decelerationRate_ = r; }

  // Content velocity in canvas units per second (x right, y up).
  const glm::vec2& velocity() const { return velocity_; }
  void SetVelocity(const glm::vec2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool dragging() const { return dragging_; }

  // 0 shows the content's left (bottom) end, 1 its right (top) end. Setting a position
  // stops the motion along that axis.
  glm::vec2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void SetNormalizedPosition(const glm::vec2& p);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  // Drag notifications with the pointer's window position (a paging control snaps on end).
  Delegate<glm::vec2>& onBeginDrag() { return events_.beginDrag; }
  Delegate<glm::vec2>& onDrag() { return events_.drag; }
  Delegate<glm::vec2>& onEndDrag() { return events_.endDrag; }

  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const Remap& remap) override;

  bool TakesDrag() const override { return content_ != nullptr && isActiveAndEnabled(); }
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  // Subscriptions belong to the live object: a copy starts with none.
  struct Events {
    Events() = default;
    Events(const Events&) {}
    Events& operator=(const Events&) { return *this; }
    Delegate<glm::vec2> beginDrag, drag, endDrag;
  };
  struct Bounds {
    UiRect view;
    UiRect content;
  };

  // The viewport's and the content's rectangles in the viewport's frame; the content is
  // grown to at least the viewport's size around its pivot, so short content never scrolls.
  bool ComputeBounds(Bounds& b) const;
  // How far the content (moved by `delta`) lies past the ends of the viewport.
  glm::vec2 Offset(const Bounds& b, glm::vec2 delta) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  void SetContentPosition(glm::vec2 position);
  bool AxisEnabled(int axis) const { return axis == 0 ? horizontal_ : vertical_; }

  RectTransform* content_ = nullptr;
  RectTransform* viewport_ = nullptr;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;

  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  glm::vec2 pointerStartLocal_{0.0f};
  glm::vec2 contentStartPosition_{0.0f};
  glm::vec2 previousPosition_{0.0f};
  bool hasPrevious_ = false;
  Events events_;
};

}  // namespace engine
