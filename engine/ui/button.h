#pragma once
// Button: a control that runs its listeners when a press begins and ends over it. While
// pressed it tints its target graphic and shrinks its subtree slightly; when not interactable
// (its own flag or an enclosing CanvasGroup) it ignores the pointer and shows its disabled
// tint. Lives on a UI node, usually beside the Image that is its target graphic.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;

class Button : public Behaviour<Button>, public PointerHandler {
 public:
  // Tints multiplied into the target graphic's colour, and the pressed scale.
  struct Transition {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.82f, 0.82f, 0.82f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.55f};
    float pressedScale = 0.95f;
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag, active and enabled, and no enclosing CanvasGroup turning interaction off.
  bool IsInteractable() const;

  // Listeners run in the order added. Instantiate copies them with the button.
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  std::size_t listenerCount() const { return listeners_.size(); }
  // Runs the listeners as a click would (scripts, keyboard); ignored when not interactable.
  void Click();

  // The graphic the transition tints; the Graphic on this node unless set.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = g; }
  const Transition& transition() const { return transition_; }
  void SetTransition(const Transition& t);
  bool pressed() const { return pressed_; }
  // Paints the tint and press scale for the current state; enclosing groups call it when
  // their interactable flag changes.
  void Repaint();

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const Remap& remap) override;

  bool TakesPress() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerInside(bool inside) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Graphic* target_ = nullptr;
  Transition transition_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
