/*
 * Turns a ScrollRect into pages by giving each child of its content a normalized position between
 * 0 and 1. On release a long drag snaps to the nearest point, while a short one waits in a routine
 * and is then judged by its direction and where the content has coasted. MoveToPage just records
 * the target and sets lerp; Update does the travelling, and a new drag stops it. Awake has to find
 * the scroll view before OnEnable can subscribe to its events.
 */
#include "engine/ui/snap_scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/approximately.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"

namespace engine {

// Only the settings are copied; the scroll view and the page points are worked out again by Awake
// from the copy's own node.
SnapScrollRect::SnapScrollRect(const SnapScrollRect& other)
    : Behaviour(other),
      speed(other.speed),
      indicators(other.indicators),
      tabName(other.tabName),
      tabNamePrefix(other.tabNamePrefix),
      scaleItem(other.scaleItem),
      clickSound(other.clickSound) {}

void SnapScrollRect::RemapReferences(const Remap& remap) {
  for (Node*& n : indicators) n = remap(n);
  if (tabName) tabName = remap(tabName);
}

void SnapScrollRect::Awake() {
  scroll = node()->GetComponent<ScrollRect>();
  const RectTransform* content = scroll ? scroll->content() : nullptr;
  // Children are counted once here, so pages added later need another InitPoints call.
  screens = content ? static_cast<int>(content->node()->childCount()) : 0;
  if (screens > 0) InitPoints(screens);
}

void SnapScrollRect::OnEnable() {
  if (!scroll) return;
  scroll->onBeginDrag().Add<&SnapScrollRect::OnBeginDrag>(this);
  scroll->onDrag().Add<&SnapScrollRect::OnDrag>(this);
  scroll->onEndDrag().Add<&SnapScrollRect::OnEndDrag>(this);
}

void SnapScrollRect::OnDisable() {
  // The pending flick decision died with the node's routines; nothing is left to snap to.
  flick_ = {};
  if (!scroll) return;
  scroll->onBeginDrag().Remove<&SnapScrollRect::OnBeginDrag>(this);
  scroll->onDrag().Remove<&SnapScrollRect::OnDrag>(this);
  scroll->onEndDrag().Remove<&SnapScrollRect::OnEndDrag>(this);
}

void SnapScrollRect::InitPoints(int _screens) {
  screens = std::max(0, _screens);
  points.assign(static_cast<std::size_t>(screens), 0.0f);
  stepSize = 0.0f;
  if (screens > 1) {
    // Five pages give a step of 0.25 and points 0, 0.25, 0.5, 0.75 and 1. A single page keeps its
    // point at 0 and avoids dividing by zero.
    stepSize = 1.0f / static_cast<float>(screens - 1);
    for (int i = 0; i < screens; ++i) points[static_cast<std::size_t>(i)] = stepSize * static_cast<float>(i);
  }
}

// With no pages the upper bound is held at 0, because std::clamp needs its bounds in order. The
// result is then 0 although points is empty, which is why callers test for that before indexing.
int SnapScrollRect::Clamp(int pageIndex) const { return std::clamp(pageIndex, 0, std::max(0, screens - 1)); }

float SnapScrollRect::NormalizedPosition() const {
  if (!scroll) return 0.0f;
  if (scroll->horizontal()) return scroll->horizontalNormalizedPosition();
  if (scroll->vertical()) return scroll->verticalNormalizedPosition();
  return 0.0f;
}

void SnapScrollRect::SetNormalizedPosition(float value) {
  if (!scroll) return;
  if (scroll->horizontal())
    scroll->SetHorizontalNormalizedPosition(value);
  else
    scroll->SetVerticalNormalizedPosition(value);
}

void SnapScrollRect::SetPage(int pageIndex) {
  index = Clamp(pageIndex);
  // Updating the target as well means that a glide still running heads for this page and not the
  // former one.
  target = points.empty() ? 0.0f : points[static_cast<std::size_t>(index)];
  SetNormalizedPosition(target);
  UpdateIndicator();
  events_.pageChanged.Raise(index);
  if (scaleItem.enabled) ScaleEffect(index, true);
}

void SnapScrollRect::MoveToPage(int pageIndex) {
  index = Clamp(pageIndex);
  target = points.empty() ? 0.0f : points[static_cast<std::size_t>(index)];
  lerp = true;
  UpdateIndicator();
  events_.pageChanged.Raise(index);
  if (scaleItem.enabled) ScaleEffect(index, false);
}

void SnapScrollRect::NextPage() {
  if (clickSound) clickSound();
  MoveToPage(index + 1);
}

void SnapScrollRect::PreviousPage() {
  if (clickSound) clickSound();
  MoveToPage(index - 1);
}

void SnapScrollRect::UpdateIndicator() {
  for (std::size_t i = 0; i < indicators.size(); ++i)
    if (indicators[i]) indicators[i]->SetActive(static_cast<int>(i) == index);
  if (tabName) tabName->SetText(tabNamePrefix + std::to_string(index + 1));
}

void SnapScrollRect::ScaleEffect(int pageIndex, bool immediate) {
  const RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  Node* pages = content->node();
  for (std::size_t i = 0; i < pages->childCount(); ++i) {
    const float s = static_cast<int>(i) == pageIndex ? scaleItem.scaleTo : scaleItem.scaleNormal;
    Node* page = pages->child(i);
    if (immediate) {
      // A scale tween still running would otherwise write over the size set on the next line.
      Tween::CancelAll(page);
      page->SetLocalScale(glm::vec3(s));
    } else {
      Tween::ScaleTo(page, glm::vec3(s), scaleItem.time);
    }
  }
}

void SnapScrollRect::Update() {
  if (!lerp || !scroll) return;
  const float before = NormalizedPosition();
  // The share of the remaining gap covered this frame, so the glide slows as it nears the page:
  // elasticity 0.1, speed 10 and a 0.02 second frame cover 2 percent. The cap keeps a long frame
  // from passing the target.
  const float k = std::min(1.0f, scroll->elasticity() * static_cast<float>(speed) * Time::deltaTime());
  // A write through the scroll view also zeroes its velocity on that axis, so inertia does not
  // compete with the glide.
  SetNormalizedPosition(before + (target - before) * k);
  const float after = NormalizedPosition();
  // The scroll view skips moves too small to see, so the position can stall a hair short
  // of the target; stalled is as close as the content will get.
  if (Approximately(after, target) || (k > 0.0f && after == before)) lerp = false;
}

void SnapScrollRect::OnBeginDrag(glm::vec2) {
  beginDragTimer = Time::time();
  // The finger catches content that a flick was still carrying to its page.
  if (flick_.valid()) StopRoutine(flick_);
  flick_ = {};
}

void SnapScrollRect::OnDrag(glm::vec2) { lerp = false; }

void SnapScrollRect::OnEndDrag(glm::vec2) {
  if (!scroll) return;
  if (Time::time() - beginDragTimer > static_cast<double>(kSlowSwipeSeconds)) {
    const bool paged = scroll->horizontal() || scroll->vertical();
    // After a slow swipe the content's resting place decides. With both axes locked there is no
    // position to read, so the current page stays.
    MoveToPage(paged ? FindNearest_SlowSwipe(NormalizedPosition(), points) : index);
    return;
  }
  // Content moving right uncovers pages to the left, so a positive x velocity steps back through
  // the indices; zero counts as forward.
  direction = scroll->velocity().x > 0.0f ? -1 : 1;
  // The handle is kept so that a new drag can stop the decision before it is made.
  flick_ = StartRoutine(CRDecideFlick());
}

Routine SnapScrollRect::CRDecideFlick() {
  // During the wait the scroll view's inertia carries the content on, so a harder flick is judged
  // from a point further along.
  co_await WaitSeconds{kFlickDecisionDelay};
  // Cleared before moving on, so a later drag does not try to stop a routine that is past its
  // wait.
  flick_ = {};
  const int page = FindNearest_FastSwipe(NormalizedPosition(), points);
  index = page;
  MoveToPage(page);
}

int SnapScrollRect::FindNearest_SlowSwipe(float f, const std::vector<float>& array) {
  float best = std::numeric_limits<float>::infinity();
  int nearest = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const float d = std::abs(array[i] - f);
    // The strict comparison gives a tie to the lower page: 0.25 between points 0 and 0.5 picks
    // page 0. An empty array also yields 0.
    if (d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

int SnapScrollRect::FindNearest_FastSwipe(float f, const std::vector<float>& array) const {
  const int count = static_cast<int>(array.size());
  // A single page has no step to measure a flick by.
  if (count < 2) return 0;
  const float step = array[1] - array[0];
  // Used when the content has coasted beyond the last point in the swipe's direction, as an
  // elastic overshoot can do.
  const int fallback = direction == 1 ? count - 1 : 0;
  // Walks from the current page in the swipe's direction, which must be 1 or -1 for the loop to
  // advance. With points 0, 0.25 and 0.5, going forward from page 1 at 0.4, page 2 is the first
  // point ahead, unless 0.4 is still close enough to page 1 to stay there.
  for (int i = Clamp(index); i >= 0 && i < count; i += direction) {
    const float p = array[static_cast<std::size_t>(i)];
    if (std::abs(i - index) <= 1 && std::abs(p - f) < kFlickStayShare * step) return i;
    if (direction == 1 && p - f > 0.0f) return i;
    if (direction == -1 && p - f < 0.0f) return i;
  }
  return fallback;
}

}  // namespace engine
