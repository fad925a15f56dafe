#pragma once
// Component: anything attached to a node — game behaviours, renderers, rigid bodies, UI.
//
// Lifecycle (driven by the world, never called by hand):
//   Awake       once, when the node first becomes active in hierarchy (even if disabled);
//   OnEnable    each time it becomes enabled and active (right after Awake the first time);
//   Start       once, before its first Update;
//   Update / LateUpdate / FixedUpdate   while enabled and active, only for types that
//               override them (opt-in, so idle components cost nothing per frame);
//   OnDisable   when it stops being enabled and active;
//   OnDestroy   when it is destroyed, if it was ever awoken.
// Deactivating a node stops every routine of the components below it; Invoke'd calls survive
// deactivation but not destruction.
//
// Concrete types derive through `Behaviour<Self>` (below), which supplies the copy used by
// Instantiate and detects which per-frame callbacks the type overrides.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/recycler.h"
#include "engine/core/routine.h"

namespace engine {

class Node;
class World;
class Component;

// Maps each node and component of an instantiated template to its copy, so that copied
// components can point into their own new tree instead of the template.
class Remap {
 public:
  Node* operator()(Node* original) const;
  template <class T>
  T* operator()(T* original) const requires std::is_base_of_v<Component, T> {
    return static_cast<T*>(MapComponent(original));
  }

 private:
  friend class Node;
  Component* MapComponent(Component* original) const;
  // Sorted by original once the copy is complete: a ring's copy maps a few dozen objects, and
  // two flat arrays cost two allocations where a hash map costs one per entry.
  void Seal();
  std::vector<std::pair<const Node*, Node*>> nodes_;
  std::vector<std::pair<const Component*, Component*>> components_;
};

enum TickFlags : uint8_t { kTickNone = 0, kTickUpdate = 1, kTickLateUpdate = 2, kTickFixedUpdate = 4 };

class Component {
 public:
  Component() = default;
  virtual ~Component();
  // A level's build makes components by the thousand just after the last level's went, and
  // the heap would sort every freed block again before handing one back: they come from the
  // recycler's lists instead (see recycler.h).
  static void* operator new(std::size_t size) { return recycler::Allocate(size); }
  static void operator delete(void* block) noexcept { recycler::Free(block); }

  Node* node() const { return node_; }
  World* world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on a node that is active in hierarchy.
  bool isActiveAndEnabled() const;

  // Lower values run first among Awake/OnEnable batches, Start, and the per-frame passes;
  // equal values run in creation order.
  virtual int ExecutionOrder() const { return 0; }

  // Routines owned by this component (see routine.h). Starting one on an inactive component
  // is a logged mistake and returns an invalid handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // Runs `fn` after `delaySeconds` of game time; survives deactivation, not destruction.
  void Invoke(std::function<void()> fn, float delaySeconds);
  void CancelInvokes();

  virtual std::unique_ptr<Component> Clone() const = 0;
  // Called on each copy after Instantiate copied the whole tree.
  virtual void RemapReferences(const Remap&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Reads false once this component is destroyed; made on first ask (see ComponentRef).
  std::shared_ptr<const bool> LifeToken();

  uint8_t tickFlags() const { return tickFlags_; }
  // Position in creation order within the world (0 while detached).
  uint64_t creationSeq() const { return creationSeq_; }

 protected:
  // Copies carry the authored state (enabled) but none of the runtime bookkeeping.
  Component(const Component& other) : enabled_(other.enabled_), tickFlags_(other.tickFlags_) {}
  Component& operator=(const Component&) = delete;
  void SetTickFlags(uint8_t flags) { tickFlags_ = flags; }

 private:
  friend class Node;
  friend class World;

  Node* node_ = nullptr;
  bool enabled_ = true;
  uint8_t tickFlags_ = kTickNone;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  uint64_t creationSeq_ = 0;
  // Index in the world's per-frame lists, so removal needs no search.
  int32_t tickIndex_[3] = {-1, -1, -1};
  uint32_t routineCount_ = 0;
  std::shared_ptr<bool> life_;
};

// A pointer to a component, for holders that may outlive it (something switched off now and
// switched back on later): get() is null once the component is destroyed. The first ref to
// a component allocates its life token; holding one costs nothing per frame.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  explicit ComponentRef(T* component)
      : ptr_(component), alive_(component ? component->LifeToken() : nullptr) {}
  T* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

// CRTP helper for concrete components: `class Ball : public engine::Behaviour<Ball> { ... };`
// For a component derived from another concrete one: `Behaviour<Derived, Base>`.
template <class Self, class Base = Component>
class Behaviour : public Base {
 public:
  Behaviour() { this->SetTickFlags(DetectTicks()); }

  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }

 protected:
  Behaviour(const Behaviour&) = default;

 private:
  // A type that does not override a callback names the base's member, whose type says so.
  static constexpr uint8_t DetectTicks() {
    uint8_t flags = kTickNone;
    if constexpr (!std::is_same_v<decltype(&Self::Update), void (Component::*)()>) flags |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), void (Component::*)()>)
      flags |= kTickLateUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), void (Component::*)()>)
      flags |= kTickFixedUpdate;
    return flags;
  }
};

}  // namespace engine
