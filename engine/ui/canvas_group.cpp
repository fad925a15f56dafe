#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f); }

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
