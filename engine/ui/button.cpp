/*
 * Turns pointer events into a pressed state and listener calls, and shows the state as a tint and
 * a scale. State changes here end in Repaint, which works out the look afresh from the flags and
 * enclosing groups. The press look follows OnPointerInside, while listeners run only through
 * Click, which checks interactability again.
 */
#include "engine/ui/button.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Button::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // Drops a press in progress, so enabling the button again does not show it still held.
  if (!on) pressed_ = false;
  Repaint();
}

bool Button::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableAt(node());
}

void Button::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Click() {
  if (!IsInteractable()) return;
  // A listener may add or remove listeners, or destroy this button: run a snapshot and touch
  // nothing of this object afterwards.
  const std::vector<std::function<void()>> snapshot = listeners_;
  for (const auto& fn : snapshot) fn();
}

Graphic* Button::targetGraphic() const {
  if (target_) return target_;
  return node() ? node()->GetComponent<Graphic>() : nullptr;
}

void Button::SetTransition(const Transition& t) {
  transition_ = t;
  Repaint();
}

void Button::OnEnable() { Repaint(); }

// The press is cleared before painting, so the node is left at full scale.
void Button::OnDisable() {
  pressed_ = false;
  Repaint();
  if (EventSystem* es = EventSystem::current()) es->Forget(this);
}

// Only an explicit target needs remapping; the fallback is looked up on the button's own node at
// each call.
void Button::RemapReferences(const Remap& remap) {
  if (target_) target_ = remap(target_);
}

void Button::OnPointerDown(const PointerEvent&) {}

void Button::OnPointerInside(bool inside) {
  pressed_ = inside && IsInteractable();
  Repaint();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  Repaint();
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Repaint() {
  if (Graphic* g = targetGraphic()) {
    if (!interactable_ || (node() && !CanvasGroup::InteractableAt(node())))
      g->SetTint(transition_.disabled);
    else
      g->SetTint(pressed_ ? transition_.pressed : transition_.normal);
  }
  // The scale does not depend on a graphic, so a button without one still shrinks when pressed.
  if (RectTransform* rt = node() ? node()->GetComponent<RectTransform>() : nullptr)
    rt->SetFeedbackScale(pressed_ ? transition_.pressedScale : 1.0f);
}

}  // namespace engine
