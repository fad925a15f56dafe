#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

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
  if (!w || destroyed_ || !node_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    w->EnableComponent(*this);
  } else {
    w->DisableComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World* w = world();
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
  for (auto& inv : w->invokes_)
    if (inv.owner == this) inv.owner = nullptr;
}

Node* Remap::operator()(Node* original) const {
  if (!original) return nullptr;
  auto it = nodes_.find(original);
  return it == nodes_.end() ? original : it->second;
}

Component* Remap::MapComponent(Component* original) const {
  if (!original) return nullptr;
  auto it = components_.find(original);
  return it == components_.end() ? original : it->second;
}

}  // namespace engine
