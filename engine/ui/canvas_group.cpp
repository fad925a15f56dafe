#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/button.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  RepaintButtons();
}

void CanvasGroup::RepaintButtons() const {
  if (!node()) return;
  // Inactive buttons too: they paint again on enable, but one that is enabled later in the
  // same frame must not start from a stale tint either.
  std::vector<Button*> buttons;
  node()->GetComponentsInChildren(buttons, true);
  for (Button* b : buttons) b->Repaint();
}

float CanvasGroup::AlphaAbove(const Node* node) {
  float a = 1.0f;
  for (const Node* n = node; n; n = n->parent())
    if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha();
  return a;
}

bool CanvasGroup::InteractableAt(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable())
      return false;
  return true;
}

}  // namespace engine
