/*
 * Restarts the show animation of all animators below, inactive ones included.
 */
#include "game/screens/panel_pop_in.h"

#include <vector>

#include "engine/core/node.h"
#include "engine/ui/animator.h"

void PanelPopIn::OnEnable() {
  std::vector<engine::Animator*> animators;
  node()->GetComponentsInChildren(animators, /*includeInactive=*/true);
  for (engine::Animator* a : animators) {
    a->SetBool(kParameter, false);
    // Settles the hidden pose before the parameter turns true again.
    a->Snap();
    a->SetBool(kParameter, true);
  }
}
