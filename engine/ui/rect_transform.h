#pragma once
// RectTransform: where a UI node sits inside its parent's rectangle — anchors (fractions of
// the parent's rectangle), a pivot, an anchored position and a size delta, in canvas units
// with y up; scale and rotation about z come from the node's own transform. Lives on every UI
// node under a Canvas; a node without one simply takes its parent's rectangle.
//
// The node's local position is not used for UI: the rect transform alone places the node.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Node;

// A node's frame: the map from its local space (canvas units, origin at its pivot, y up) to
// window pixels (origin top-left, y down), and its rectangle in that local space.
struct UiFrame {
  glm::mat3 toWindow{1.0f};
  UiRect rect;
};

class RectTransform : public Behaviour<RectTransform> {
 public:
  // A new child node of `parent` carrying a rect transform (centred, zero size).
  static RectTransform* Create(Node* parent, std::string name);
  // The same anchored at `anchor` (0..1 of the parent, both corners), placed at `position`
  // from that anchor and `size` big.
  static RectTransform* Create(Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                               glm::vec2 size);

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  const glm::vec2& sizeDelta() const { return sizeDelta_; }

  void SetAnchorMin(const glm::vec2& a) { anchorMin_ = a; }
  void SetAnchorMax(const glm::vec2& a) { anchorMax_ = a; }
  void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetPivot(const glm::vec2& p) { pivot_ = p; }
  void SetAnchoredPosition(const glm::vec2& p) { anchoredPosition_ = p; }
  void SetSizeDelta(const glm::vec2& d) { sizeDelta_ = d; }
  // Sets the size delta so that the rectangle has `size` with the current anchors and parent.
  void SetSize(const glm::vec2& size);
  // Anchors at the parent's corners with no offsets: the node covers its parent exactly.
  void StretchToParent();

  // The rectangle in the node's own frame (bottom-left corner relative to the pivot).
  UiRect rect() const;
  // Window-pixel corners in the order top-left, top-right, bottom-right, bottom-left (of the
  // unrotated rectangle; rotated with the node when it is rotated).
  void GetWorldCorners(glm::vec2 (&out)[4]) const;
  // Window-pixel bounding box of the corners (min is the top-left).
  UiRect worldRect() const;
  // Whether a window-pixel point lies inside the (possibly rotated) rectangle.
  bool ContainsScreenPoint(glm::vec2 windowPoint) const;
  // A window-pixel point in the node's own frame.
  glm::vec2 ScreenToLocal(glm::vec2 windowPoint) const;

  // An extra uniform scale for press feedback, kept apart from the node's scale so a button
  // press never fights a tween or an animator that owns the node's scale.
  float feedbackScale() const { return feedbackScale_; }
  void SetFeedbackScale(float s) { feedbackScale_ = s; }

  // This node's frame given its parent's frame.
  UiFrame ChildFrame(const UiFrame& parent) const;
  // The frame of any node: walks up to the nearest Canvas (or the root, whose frame is empty).
  static UiFrame FrameOf(const Node* node);

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{0.0f};
  float feedbackScale_ = 1.0f;
};

}  // namespace engine
