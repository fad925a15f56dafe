#pragma once
// CanvasGroup: settings shared by a whole UI subtree — an alpha that every Image and Text
// below multiplies in, whether its controls take input, and whether it blocks pointer hits.
// Animators use it to fade a panel and to keep a hidden panel from catching touches.
#include "engine/core/component.h"

namespace engine {

class Node;

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  // Repaints every button below, so a control never keeps the disabled tint it showed while
  // the group was locked (a scene change locks the whole interface for a moment).
  void SetInteractable(bool on);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  // Product of the enabled groups' alphas from `node` up to the root.
  static float AlphaAbove(const Node* node);
  // False when an enabled group on `node` or above is not interactable.
  static bool InteractableAt(const Node* node);

  // Switching the group itself on or off changes what its buttons show as well.
  void OnEnable() override { RepaintButtons(); }
  void OnDisable() override { RepaintButtons(); }

 private:
  void RepaintButtons() const;

  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
