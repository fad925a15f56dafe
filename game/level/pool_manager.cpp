/*
 * Supplies rings by shape, reusing an inactive one or copying the shape's template and listing the
 * copy. A ring becomes available again simply by being inactive; there is no call to give it back.
 * The list holds plain pointers, so a ring must pass through Forget before its memory goes.
 */
#include "game/level/pool_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/stack_controller.h"

void PoolManager::Awake() { RegisterInstance(this); }

void PoolManager::OnDestroy() { UnregisterInstance(this); }

const StackController* PoolManager::TemplateOf(Kelvaro::StackType stackType) const {
  for (const StackController* t : stackTemplates)
    if (t && t->StackType() == stackType) return t;
  return nullptr;
}

bool PoolManager::HasTemplate(Kelvaro::StackType stackType) const { return TemplateOf(stackType) != nullptr; }

StackController* PoolManager::GetStackController(Kelvaro::StackType stackType) {
  // The ring found stays inactive and keeps its pose. Until the caller activates it, another
  // request for the shape returns the same ring.
  for (StackController* ring : listStackControl_)
    if (!ring->node()->activeInHierarchy() && ring->StackType() == stackType) return ring;

  const StackController* original = TemplateOf(stackType);
  if (!original) {
    engine::log::Error("the ring pool has no template for shape {}: add one to the pool's stackTemplates",
                       Kelvaro::ToString(stackType));
    return nullptr;
  }
  engine::Node* copy = world()->Instantiate(*original->node());
  copy->SetPosition(glm::vec3(0.0f));
  // glm takes w first, so this is the identity rotation.
  copy->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  copy->SetActive(false);
  StackController* ring = copy->GetComponent<StackController>();
  if (!ring) {
    engine::log::Error("the template for shape {} has no ring behaviour on its root node",
                       Kelvaro::ToString(stackType));
    // The copy is not listed yet, so destroying it leaves no dangling entry.
    world()->DestroyImmediate(copy);
    return nullptr;
  }
  // A fresh copy is its template unchanged, so every copy of the shape stands in one reach.
  auto known = std::find_if(reaches_.begin(), reaches_.end(),
                            [stackType](const auto& r) { return r.first == stackType; });
  // StandingReach runs only for a shape's first copy; insert returns the new entry's position,
  // which stays usable even if the vector reallocates.
  if (known == reaches_.end()) known = reaches_.insert(reaches_.end(), {stackType, ring->StandingReach()});
  ring->SetStandingReach(known->second);
  listStackControl_.push_back(ring);
  return ring;
}

void PoolManager::Forget(StackController* ring) {
  // Keeps the remaining rings in the order made; a ring that is not listed changes nothing.
  listStackControl_.erase(std::remove(listStackControl_.begin(), listStackControl_.end(), ring),
                          listStackControl_.end());
}
