/*
 * Finds the UI element under the pointer and turns one press at a time into handler callbacks. A
 * raycast walks canvases and their nodes from the top down, and the handler is then looked up from
 * the hit graphic towards its canvas, so a graphic can stand in for a control above it. Update
 * drives BeginPress, MovePress and EndPress, which share the press state that Reset clears.
 * Callbacks can change that state through Forget, so it is read again after each one. ClickAt
 * feeds the same path by queueing input rather than calling the handler.
 */
#include "engine/ui/event_system.h"

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Depth first: children are asked before the node's own graphics, and the first hit ends the
// search.
Graphic* RaycastNode(const Node& n, const UiFrame& f, glm::vec2 p) {
  // A group that lets raycasts through hides its whole subtree from the search, this node's own
  // graphics included.
  if (const CanvasGroup* g = n.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts())
    return nullptr;
  bool childrenReachable = true;
  // The mask's rect is in local space, so the window point goes back through the inverse
  // transform. Only the children are cut off; the node's own graphics are still tested below.
  if (const RectMask* m = n.GetComponent<RectMask>(); m && m->enabled())
    childrenReachable = f.rect.Contains(glm::vec2(glm::inverse(f.toWindow) * glm::vec3(p, 1.0f)));
  if (childrenReachable) {
    // Later siblings draw on top, so they are asked first.
    for (std::size_t i = n.childCount(); i-- > 0;) {
      const Node& child = *n.child(i);
      // A nested canvas is left out because Raycast starts its own walk from each live canvas.
      if (!child.activeInHierarchy() || child.GetComponent<Canvas>()) continue;
      const RectTransform* rt = child.GetComponent<RectTransform>();
      if (Graphic* hit = RaycastNode(child, rt ? rt->ChildFrame(f) : f, p)) return hit;
    }
  }
  for (std::size_t i = n.componentCount(); i-- > 0;) {
    auto* g = dynamic_cast<Graphic*>(n.component(i));
    if (g && g->enabled() && g->raycastTarget() && g->HitTest(f, p)) return g;
  }
  return nullptr;
}

enum class Want { Press, Drag };

// The first enabled handler from `node` up to its canvas that takes what is wanted.
PointerHandler* FindHandler(const Node* node, Want want) {
  for (const Node* n = node; n; n = n->parent()) {
    for (std::size_t i = 0; i < n->componentCount(); ++i) {
      Component* c = n->component(i);
      auto* h = dynamic_cast<PointerHandler*>(c);
      if (!h || !c->isActiveAndEnabled()) continue;
      if (want == Want::Press ? h->TakesPress() : h->TakesDrag()) return h;
    }
    // Checked after the canvas node's own components, so a handler on that node can still be
    // found.
    if (n->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

PointerHandler* HandlerAt(glm::vec2 p, Want want) {
  const Graphic* hit = EventSystem::Raycast(p);
  return hit ? FindHandler(hit->node(), want) : nullptr;
}

const Canvas* CanvasAbove(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (const Canvas* c = n->GetComponent<Canvas>()) return c;
  return nullptr;
}

}  // namespace

// Copies only the base: the new instance starts with no press in progress and none of the other's
// handler pointers.
EventSystem::EventSystem(const EventSystem& other) : Behaviour(other) {}

EventSystem::~EventSystem() {
  if (current_ == this) current_ = nullptr;
}

void EventSystem::OnEnable() {
  current_ = this;
  // The query holds no pointer to this instance, so it can never outlive it badly.
  Input::SetOverUiQuery([](glm::vec2 p) { return EventSystem::IsOverUi(p); });
}

void EventSystem::OnDisable() {
  Reset();
  // If another event system was enabled later, it is current and its query must stay in place.
  if (current_ == this) {
    current_ = nullptr;
    Input::SetOverUiQuery(nullptr);
  }
}

Graphic* EventSystem::Raycast(glm::vec2 windowPoint) {
  const auto& canvases = Canvas::live();
  for (std::size_t i = canvases.size(); i-- > 0;) {
    const Canvas* c = canvases[i];
    if (!c->node() || !c->node()->activeInHierarchy()) continue;
    if (Graphic* hit = RaycastNode(*c->node(), c->frame(), windowPoint)) return hit;
  }
  return nullptr;
}

EventSystem::ClickResult EventSystem::ClickAt(Node* control) {
  if (!control) return ClickResult::NoControl;
  PointerHandler* handler = nullptr;
  for (std::size_t i = 0; i < control->componentCount() && !handler; ++i)
    handler = dynamic_cast<PointerHandler*>(control->component(i));
  if (!handler) return ClickResult::NoControl;
  if (!control->activeInHierarchy()) return ClickResult::Inactive;
  if (!handler->TakesPress()) return ClickResult::NotInteractable;
  const UiFrame f = RectTransform::FrameOf(control);
  const glm::vec2 centre(f.toWindow * glm::vec3(f.rect.center(), 1.0f));
  // Compares handlers, not graphics, so a hit on a child such as a label still counts as this
  // control.
  if (HandlerAt(centre, Want::Press) != handler) return ClickResult::Covered;
  Input::QueuePress(centre);
  Input::QueueRelease(centre);
  return ClickResult::Queued;
}

const char* EventSystem::Describe(ClickResult r) {
  switch (r) {
    case ClickResult::Queued: return "queued";
    case ClickResult::NoControl: return "no clickable control on that node";
    case ClickResult::Inactive: return "the control is not active";
    case ClickResult::NotInteractable: return "the control is not interactable";
    case ClickResult::Covered: return "another element covers the control's centre";
  }
  return "unknown";
}

void EventSystem::Forget(const PointerHandler* handler) {
  if (!handler) return;
  // pressing_ stays set, so a drag handler of the same press keeps receiving events.
  if (press_ == handler) {
    press_ = nullptr;
    clickEligible_ = false;
  }
  if (drag_ == handler) {
    drag_ = nullptr;
    dragging_ = false;
  }
}

void EventSystem::Reset() {
  press_ = drag_ = nullptr;
  pressing_ = dragging_ = clickEligible_ = inside_ = false;
}

void EventSystem::Update() {
  const glm::vec2 p = Input::PointerPosition();
  PointerHandler* clicked = nullptr;
  PointerEvent clickEvent;
  // The old press ends before a new one begins, as BeginPress resets the state. The PointerHeld
  // check also ends a press whose release was not reported.
  if (pressing_ && (Input::PointerUp() || !Input::PointerHeld())) clicked = EndPress(p, clickEvent);
  if (Input::PointerDown())
    BeginPress(p);
  else if (pressing_)
    MovePress(p);
  // Last, because a click may tear down the whole UI, this event system included.
  if (clicked) clicked->OnPointerClick(clickEvent);
}

void EventSystem::BeginPress(glm::vec2 position) {
  Reset();
  pressing_ = true;
  pressPosition_ = lastPosition_ = position;
  const Graphic* hit = Raycast(position);
  if (!hit) return;
  const Canvas* canvas = CanvasAbove(hit->node());
  // Canvas units become window pixels: at a scale factor of 1.5 the threshold is 20 * 1.5 = 30
  // pixels.
  dragThresholdPixels_ = kDragThreshold * (canvas ? canvas->scaleFactor() : 1.0f);
  press_ = FindHandler(hit->node(), Want::Press);
  drag_ = FindHandler(hit->node(), Want::Drag);
  clickEligible_ = press_ != nullptr;
  const PointerEvent ev{position, position, glm::vec2(0.0f)};
  if (press_) press_->OnPointerDown(ev);
  // Tested again because OnPointerDown may have led to Forget clearing press_.
  if (press_) {
    inside_ = true;
    press_->OnPointerInside(true);
  }
}

void EventSystem::MovePress(glm::vec2 position) {
  if (position == lastPosition_) return;
  const PointerEvent ev{position, pressPosition_, position - lastPosition_};
  lastPosition_ = position;
  // Measured from the press point, not the last position: with a threshold of 30, two steps of 18
  // pixels along one line add up to 36 and start the drag.
  if (drag_ && !dragging_ && glm::length(position - pressPosition_) >= dragThresholdPixels_) {
    // The scroll view takes over: a drag is never also a click.
    dragging_ = true;
    clickEligible_ = false;
    if (press_ && inside_) {
      inside_ = false;
      press_->OnPointerInside(false);
    }
    // The drag starts from the press point so the content follows the finger exactly.
    if (drag_) drag_->OnBeginDrag({pressPosition_, pressPosition_, glm::vec2(0.0f)});
  }
  if (dragging_ && drag_) drag_->OnDrag(ev);
  if (press_ && clickEligible_) {
    const bool nowInside = HandlerAt(position, Want::Press) == press_;
    if (nowInside != inside_) {
      inside_ = nowInside;
      press_->OnPointerInside(nowInside);
    }
  }
}

PointerHandler* EventSystem::EndPress(glm::vec2 position, PointerEvent& clickEvent) {
  // Applies the final movement first, so a release that lands past the threshold becomes a drag
  // and not a click.
  MovePress(position);
  clickEvent = PointerEvent{position, pressPosition_, glm::vec2(0.0f)};
  // Hit-tested before the callbacks below, which may move or hide elements.
  const bool releasedOver = press_ && clickEligible_ && HandlerAt(position, Want::Press) == press_;
  // Each callback may disable handlers (Forget clears them), so every step re-reads the state.
  if (dragging_ && drag_) drag_->OnEndDrag(clickEvent);
  PointerHandler* press = press_;
  if (press) press->OnPointerUp(clickEvent);
  // Forget during OnEndDrag or OnPointerUp clears press_, which fails this comparison and drops
  // the click.
  const bool click = releasedOver && press_ == press && clickEligible_;
  Reset();
  return click ? press : nullptr;
}

}  // namespace engine
