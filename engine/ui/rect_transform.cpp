/*
 * Turns anchors, pivot, offset and size into frames by recursion: FrameOf climbs from a node to
 * the nearest Canvas, and on the way back each rect transform derives its ChildFrame from its
 * parent's. A RectTransform stores no frame, so each rectangle, corner or hit query repeats the
 * climb and picks up the ancestors' current layout values. Corner queries push local points
 * through toWindow, and point queries go through its inverse.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// Rotation about z and scale, taken from the node's own transform.
glm::mat3 RotateScale(const Node& node, float extraScale) {
  const glm::vec3& s = node.localScale();
  glm::mat3 m(1.0f);
  m[0][0] = s.x * extraScale;
  m[1][1] = s.y * extraScale;
  const glm::quat& q = node.localRotation();
  if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
    const float angle = glm::radians(node.localEulerAngles().z);
    const float c = std::cos(angle);
    const float sn = std::sin(angle);
    glm::mat3 r(1.0f);
    r[0] = glm::vec3(c, sn, 0.0f);
    r[1] = glm::vec3(-sn, c, 0.0f);
    // Scale applies first and rotation second, so an unevenly scaled element keeps its right
    // angles when it turns.
    m = r * m;
  }
  return m;
}

}  // namespace

RectTransform* RectTransform::Create(Node* parent, std::string name) {
  Node* n = parent->AddChild(std::move(name));
  return n->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(Node* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                                     glm::vec2 size) {
  RectTransform* rt = Create(parent, std::move(name));
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

void RectTransform::SetSize(const glm::vec2& size) {
  const Node* p = node() ? node()->parent() : nullptr;
  const glm::vec2 parentSize = p ? FrameOf(p).rect.size : glm::vec2(0.0f);
  // Solves ChildFrame's size formula for the delta: with anchors 0 and 1 across a 400-unit parent,
  // asking for 300 stores -100. With spread anchors the size holds only until the parent's size
  // changes.
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentSize;
}

void RectTransform::StretchToParent() {
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  anchoredPosition_ = glm::vec2(0.0f);
  sizeDelta_ = glm::vec2(0.0f);
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent) const {
  const UiRect& pr = parent.rect;
  const glm::vec2 size = (anchorMax_ - anchorMin_) * pr.size + sizeDelta_;
  // The reference point lies the pivot's fraction of the way between the anchors: anchors 0 and 1
  // with pivot 0.5 on a parent spanning -200 to 200 give 0.
  const glm::vec2 anchorRef = pr.min + pr.size * glm::mix(anchorMin_, anchorMax_, pivot_);
  UiFrame f;
  // The origin sits at the pivot, so rotation and scale act about it: size 100 with pivot 0.25
  // spans -25 to 75.
  f.rect.min = -pivot_ * size;
  f.rect.size = size;
  glm::mat3 local = Translate(anchorRef + anchoredPosition_);
  if (node()) local = local * RotateScale(*node(), feedbackScale_);
  f.toWindow = parent.toWindow * local;
  return f;
}

UiFrame RectTransform::FrameOf(const Node* node) {
  if (!node) return UiFrame{};
  // Checked before the rect transform, so a Canvas ends the climb even on a node that carries
  // both.
  if (const Canvas* c = node->GetComponent<Canvas>()) return c->frame();
  const UiFrame parent = FrameOf(node->parent());
  if (const RectTransform* rt = node->GetComponent<RectTransform>()) return rt->ChildFrame(parent);
  return parent;
}

UiRect RectTransform::rect() const { return FrameOf(node()).rect; }

void RectTransform::GetWorldCorners(glm::vec2 (&out)[4]) const {
  const UiFrame f = FrameOf(node());
  const glm::vec2 lo = f.rect.min;
  const glm::vec2 hi = f.rect.max();
  auto at = [&f](float x, float y) { return glm::vec2(f.toWindow * glm::vec3(x, y, 1.0f)); };
  out[0] = at(lo.x, hi.y);
  out[1] = at(hi.x, hi.y);
  out[2] = at(hi.x, lo.y);
  out[3] = at(lo.x, lo.y);
}

UiRect RectTransform::worldRect() const {
  glm::vec2 c[4];
  GetWorldCorners(c);
  glm::vec2 lo = c[0];
  glm::vec2 hi = c[0];
  // Rotation can make any corner the extreme one, so all four are compared.
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return UiRect{lo, hi - lo};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 windowPoint) const {
  const UiFrame f = FrameOf(node());
  return glm::vec2(glm::inverse(f.toWindow) * glm::vec3(windowPoint, 1.0f));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 windowPoint) const {
  const UiFrame f = FrameOf(node());
  return f.rect.Contains(glm::vec2(glm::inverse(f.toWindow) * glm::vec3(windowPoint, 1.0f)));
}

}  // namespace engine
