/*
 * Guards the calls a component makes into its world and resolves template pointers to their
 * copies. The component holds the flags and the back pointer to its node, while routines, delayed
 * calls and enable or disable changes are handed to the World, reached through that node; without
 * a node there is no world, and the calls warn or do nothing more. Remap's lookups are binary
 * searches, so Seal has to run before them.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

// The flag is shared, so holders of the token can still read it after the component's own memory
// is gone.
Component::~Component() {
  if (life_) *life_ = false;
}

std::shared_ptr<const bool> Component::LifeToken() {
  if (!life_) life_ = std::make_shared<bool>(true);
  return life_;
}

World* Component::world() const { return node_ ? node_->world() : nullptr; }

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World* w = world();
  // Before Awake, or on an inactive node, just the flag is stored and the world is not told.
  if (!w || destroyed_ || !node_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    w->EnableComponent(*this);
  } else {
    w->DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World* w = world();
  // enabled_ is not tested: a disabled component on an active node may start routines.
  if (!w || !node_->activeInHierarchy() || destroyed_) {
    log::Warn(
        "StartRoutine on '{}': its node is inactive, so the routine was not started; "
        "activate the node first",
        node_ ? node_->name() : std::string("(no node)"));
    return {};
  }
  return w->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->StopRoutine(*this, handle);
}

void Component::StopAllRoutines() {
  if (routineCount_ == 0) return;
  if (World* w = world()) w->StopAllRoutines(*this);
}

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  World* w = world();
  if (!w || destroyed_) {
    log::Warn("Invoke on a component outside any world is ignored");
    return;
  }
  w->invokes_.push_back(
      {this, Time::time() + static_cast<double>(delaySeconds), Time::frameCount(), std::move(fn)});
}

void Component::CancelInvokes() {
  World* w = world();
  if (!w) return;
  // Cancelled entries lose their owner but stay in the list, so positions in it do not shift.
  for (auto& inv : w->invokes_)
    if (inv.owner == this) inv.owner = nullptr;
}

namespace {

// An original that was not copied comes back unchanged, so pointers that lead out of the template
// keep their target.
template <class T>
T* Lookup(const std::vector<std::pair<const T*, T*>>& sorted, T* original) {
  if (!original) return nullptr;
  const auto it =
      std::lower_bound(sorted.begin(), sorted.end(), original,
                       [](const std::pair<const T*, T*>& e, const T* key) { return e.first < key; });
  return it != sorted.end() && it->first == original ? it->second : original;
}

template <class T>
void SortByOriginal(std::vector<std::pair<const T*, T*>>& entries) {
  std::sort(
      entries.begin(), entries.end(),
      [](const std::pair<const T*, T*>& a, const std::pair<const T*, T*>& b) { return a.first < b.first; });
}

}  // namespace

Node* Remap::operator()(Node* original) const { return Lookup(nodes_, original); }

Component* Remap::MapComponent(Component* original) const { return Lookup(components_, original); }

void Remap::Seal() {
  SortByOriginal(nodes_);
  SortByOriginal(components_);
}

}  // namespace engine
