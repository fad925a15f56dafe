/*
 * Moves a content rectangle by writing its anchored position from two sources: drag events place
 * it from the finger's travel, and LateUpdate carries it by spring or inertia when no drag is on.
 * Both measure with ComputeBounds, which puts view and content in the viewport's frame, and with
 * Offset, which gives the correction back to the ends. During a drag LateUpdate also samples the
 * content's movement into velocity_, and coasting starts from that value after release.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Below this speed (canvas units per second) coasting content is considered at rest.
constexpr float kRestSpeed = 1.0f;
// How quickly the measured drag velocity follows the finger (per second).
constexpr float kVelocityResponse = 10.0f;
// Changes of position smaller than this (canvas units) are not worth a write.
constexpr float kPositionEpsilon = 0.01f;
// How stiff the rubber band feels when content is pulled past an end.
constexpr float kRubberStiffness = 0.55f;

// A critically damped spring towards `target` (the classic game "smooth damp").
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is set to zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for a positive step, so a long frame damps
  // harder instead of making the spring diverge.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Grows ever more slowly towards viewSize: in a 400-unit view a pull of 400 gives (1 - 1 / 1.55)
  // * 400, about 142. The sign follows the pull.
  return (1.0f - 1.0f / (std::abs(overStretch) * kRubberStiffness / viewSize + 1.0f)) * viewSize *
         (overStretch < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

// Copies settings but not velocity, drag state or subscriptions, so a copy starts at rest.
// content_ and viewport_ still point at the source's objects until RemapReferences replaces them.
ScrollRect::ScrollRect(const ScrollRect& other)
    : Behaviour(other),
      content_(other.content_),
      viewport_(other.viewport_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      movement_(other.movement_),
      elasticity_(other.elasticity_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_) {}

RectTransform* ScrollRect::viewport() const {
  if (viewport_) return viewport_;
  return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::RemapReferences(const Remap& remap) {
  if (content_) content_ = remap(content_);
  if (viewport_) viewport_ = remap(viewport_);
}

bool ScrollRect::ComputeBounds(Bounds& b) const {
  const RectTransform* vp = viewport();
  if (!content_ || !vp || !content_->node() || !vp->node()) return false;
  const UiFrame fv = RectTransform::FrameOf(vp->node());
  const UiFrame fc = RectTransform::FrameOf(content_->node());
  // Going through window pixels lets the two rectangles be compared whatever nodes lie between
  // them.
  const glm::mat3 toView = glm::inverse(fv.toWindow) * fc.toWindow;
  const glm::vec2 lo = fc.rect.min;
  const glm::vec2 hi = fc.rect.max();
  glm::vec2 cmin(INFINITY);
  glm::vec2 cmax(-INFINITY);
  for (const glm::vec2 corner : {lo, hi, glm::vec2(lo.x, hi.y), glm::vec2(hi.x, lo.y)}) {
    const glm::vec2 p(toView * glm::vec3(corner, 1.0f));
    cmin = glm::min(cmin, p);
    cmax = glm::max(cmax, p);
  }
  b.view = fv.rect;
  b.content = UiRect{cmin, cmax - cmin};
  for (int a = 0; a < 2; ++a) {
    const float excess = b.view.size[a] - b.content.size[a];
    if (excess > 0.0f) {
      // Pads short content about its pivot: height 100 in a view of 300 with pivot 1 has an excess
      // of 200, so the centre drops by 100 and the top edge stays where it was.
      const float center = b.content.center()[a] - excess * (content_->pivot()[a] - 0.5f);
      b.content.size[a] = b.view.size[a];
      b.content.min[a] = center - b.view.size[a] * 0.5f;
    }
  }
  return true;
}

glm::vec2 ScrollRect::Offset(const Bounds& b, glm::vec2 delta) const {
  glm::vec2 offset(0.0f);
  if (movement_ == MovementType::Unrestricted) return offset;
  const glm::vec2 min = b.content.min + delta;
  const glm::vec2 max = b.content.max() + delta;
  for (int a = 0; a < 2; ++a) {
    if (!AxisEnabled(a)) continue;
    // With a view of 0 to 300 and content from 20 to 620 this is -20, the move that closes the gap
    // at the lower end. ComputeBounds makes the content at least as large as the view, so real
    // gaps at both ends cannot occur together.
    const float towardsMin = b.view.min[a] - min[a];
    const float towardsMax = b.view.max()[a] - max[a];
    if (towardsMin < -kPositionEpsilon)
      offset[a] = towardsMin;
    else if (towardsMax > kPositionEpsilon)
      offset[a] = towardsMax;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds b;
  if (!ComputeBounds(b)) return 0.0f;
  const float hidden = b.content.size[axis] - b.view.size[axis];
  // With nothing hidden the division below would have no usable divisor, so the answer is one of
  // the two ends.
  if (hidden <= kPositionEpsilon) return b.view.min[axis] > b.content.min[axis] ? 1.0f : 0.0f;
  return (b.view.min[axis] - b.content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& p) {
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Bounds b;
  if (!ComputeBounds(b)) return;
  const float hidden = b.content.size[axis] - b.view.size[axis];
  // With a view starting at 0 and 600 units hidden, a value of 0.5 puts the content's lower end at
  // -300.
  const float contentMin = b.view.min[axis] - value * hidden;
  glm::vec2 pos = content_->anchoredPosition();
  const float target = pos[axis] + contentMin - b.content.min[axis];
  if (std::abs(pos[axis] - target) <= kPositionEpsilon) return;
  pos[axis] = target;
  content_->SetAnchoredPosition(pos);
  velocity_[axis] = 0.0f;
}

// Writes the enabled axes only, so a locked axis keeps its laid-out position. Callers must have
// checked content_.
void ScrollRect::SetContentPosition(glm::vec2 position) {
  glm::vec2 p = content_->anchoredPosition();
  if (horizontal_) p.x = position.x;
  if (vertical_) p.y = position.y;
  content_->SetAnchoredPosition(p);
}

void ScrollRect::OnDisable() {
  // Drops a drag in progress without raising endDrag. Clearing hasPrevious_ keeps a move made
  // while disabled from being measured as velocity later.
  dragging_ = false;
  hasPrevious_ = false;
  velocity_ = glm::vec2(0.0f);
  if (EventSystem* es = EventSystem::current()) es->Forget(this);
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  const float dt = Time::unscaledDeltaTime();
  Bounds b;
  if (!ComputeBounds(b)) return;
  const glm::vec2 offset = Offset(b, glm::vec2(0.0f));
  if (!dragging_ && dt > 0.0f && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    glm::vec2 pos = content_->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (!AxisEnabled(a)) {
        velocity_[a] = 0.0f;
        continue;
      }
      if (movement_ == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        // The spring starts from the coasting speed, so content that runs past an end slows and
        // turns back smoothly.
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity_, dt);
        velocity_[a] = std::abs(speed) < kRestSpeed ? 0.0f : speed;
      } else if (inertia_) {
        // The power makes the slowdown independent of frame rate: at a rate of 0.135, half a
        // second leaves about 0.37 of the speed.
        velocity_[a] *= std::pow(decelerationRate_, dt);
        if (std::abs(velocity_[a]) < kRestSpeed) velocity_[a] = 0.0f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    // The offset is taken for the position about to be written, so a step that would pass an end
    // lands on it.
    if (movement_ == MovementType::Clamped) pos += Offset(b, pos - content_->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia_ && dt > 0.0f && hasPrevious_) {
    const glm::vec2 measured = (content_->anchoredPosition() - previousPosition_) / dt;
    // Smooths the measurement so that one jerky frame does not set the release speed: a 0.02
    // second frame mixes in a fifth of it. A finger held still lets the velocity fade.
    velocity_ = glm::mix(velocity_, measured, std::min(1.0f, dt * kVelocityResponse));
  }
  previousPosition_ = content_->anchoredPosition();
  hasPrevious_ = true;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  const RectTransform* vp = viewport();
  // Leaving dragging_ false here makes OnDrag and OnEndDrag ignore the rest of this gesture.
  if (!content_ || !vp) return;
  dragging_ = true;
  velocity_ = glm::vec2(0.0f);  // a finger catches coasting content
  // OnDrag works from these two starting points instead of adding up deltas, so corrections made
  // at an end do not accumulate during the drag.
  pointerStartLocal_ = vp->ScreenToLocal(e.position);
  contentStartPosition_ = content_->anchoredPosition();
  events_.beginDrag.Raise(e.position);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  const RectTransform* vp = viewport();
  if (!dragging_ || !content_ || !vp) return;
  // The content is expected to be an unscaled child of the viewport, so viewport units and
  // the content's anchored position agree.
  glm::vec2 position = contentStartPosition_ + (vp->ScreenToLocal(e.position) - pointerStartLocal_);
  Bounds b;
  if (ComputeBounds(b)) {
    // The bounds were measured at the current position, so Offset needs the move relative to it,
    // not the new position itself.
    const glm::vec2 offset = Offset(b, position - content_->anchoredPosition());
    // Content is first put exactly at the end, then elastic movement gives back a reduced stretch:
    // a finger 400 units too far in a 400-unit view shows about 142.
    position += offset;
    if (movement_ == MovementType::Elastic)
      for (int a = 0; a < 2; ++a)
        if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], b.view.size[a]);
  }
  SetContentPosition(position);
  events_.drag.Raise(e.position);
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
  if (!dragging_) return;
  dragging_ = false;
  events_.endDrag.Raise(e.position);
}

}  // namespace engine
