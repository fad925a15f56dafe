/*
 * Owns the node trees and drives everything that happens to them: waking, per-frame callbacks,
 * coroutines, delayed calls, destruction and scene changes. An activated component passes through
 * WakeComponent and EnableComponent into the start queue, and RunStarts then moves it into the
 * sorted tick lists that Frame walks. Callbacks may change the world while a list is being walked,
 * so removal blanks an entry to null and the list is compacted later. Each coroutine occupies a
 * slot that records what it waits for, and Frame resumes the ones that are ready. Scene changes
 * are recorded and applied once the frame's other work is done.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {
namespace {
// The world built last; suspending routines reach their slots through it.
World* gCurrent = nullptr;

// Game-time waits compare accumulated float steps against a target sum; without a little
// slack a wait of 0.1 s at 60 fps could slip by a frame on rounding alone.
constexpr double kTimeSlack = 1e-5;

// Sequence numbers break ties between equal execution orders, so the result does not depend on how
// the sort treats equals.
bool RunsBefore(const Component* a, const Component* b) {
  const int oa = a->ExecutionOrder();
  const int ob = b->ExecutionOrder();
  if (oa != ob) return oa < ob;
  return a->creationSeq() < b->creationSeq();
}

template <class F>
void ForEachPreorder(Node& n, F&& f) {
  f(n);
  for (std::size_t i = 0; i < n.childCount(); ++i) ForEachPreorder(*n.child(i), f);
}

// Clears the flag even when an exception leaves the frame, as a routine's error does.
struct FrameGuard {
  bool& flag;
  explicit FrameGuard(bool& f) : flag(f) { flag = true; }
  ~FrameGuard() { flag = false; }
};
}  // namespace

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, bool (*until)(void*), void* ctx) {
  assert(gCurrent && "a routine suspended with no world");
  gCurrent->Suspend(h, kind, seconds, until, ctx);
}
}  // namespace detail

World::World() {
  gCurrent = this;
  // Clock and input are static, so a new world would otherwise inherit the state of the one
  // before.
  Time::Reset();
  Input::Reset();
  slots_.reserve(256);
  wakeScratch_.reserve(256);
  freeSlots_.reserve(256);
  for (auto& t : ticks_) t.reserve(1024);
  startQueue_.reserve(256);
  pendingTicks_.reserve(256);
}

World::~World() {
  while (!roots_.empty()) DestroyImmediate(roots_.back().get());
  // Whatever still holds a coroutine after the nodes are gone is freed here, while the subsystems
  // its locals may refer to still exist. Owned subsystems then go in reverse order of adding.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].root) FreeSlot(static_cast<uint32_t>(i));
  while (!ownedSubsystems_.empty()) ownedSubsystems_.pop_back();
  // A newer world may already have taken over as the current one.
  if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }

// ---------------------------------------------------------------- nodes

Node* World::CreateNode(std::string name, Node* parent) {
  return Adopt(Node::CreateDetached(std::move(name)), parent);
}

Node* World::Adopt(std::unique_ptr<Node> tree, Node* parent) {
  if (!tree) return nullptr;
  // Under a parent the rest is left to the parent's AdoptChild; the steps below are for roots
  // only.
  if (parent) return parent->AdoptChild(std::move(tree));
  Node* raw = tree.get();
  roots_.push_back(std::move(tree));
  // The world must be set before OnNodeAttached, because activation skips nodes that have none.
  raw->SetWorldRecursive(this);
  OnNodeAttached(*raw);
  return raw;
}

Node* World::Instantiate(const Node& original, Node* parent) { return Adopt(original.CloneTree(), parent); }

void World::OnNodeAttached(Node& node) {
  // Components added while the tree was detached get their creation order now.
  ForEachPreorder(node, [this](Node& n) {
    // A sequence of 0 marks a component not yet numbered; others keep their place in the order.
    for (auto& c : n.components_)
      if (c->creationSeq_ == 0) c->creationSeq_ = nextSeq_++;
  });
  node.RefreshActiveInHierarchy();
}

void World::OnComponentAttached(Component& c) {
  c.creationSeq_ = nextSeq_++;
  // On an inactive node nothing runs yet; ActivateSubtree picks the component up when the node
  // becomes active.
  if (!c.node_->activeInHierarchy_) return;
  if (batchDepth_ > 0) {
    batchPending_.push_back(&c);
  } else {
    WakeComponent(c);
  }
}

void World::ActivateSubtree(Node& root) {
  // Flags first, for the whole subtree, so an Awake that looks at a child sees it active.
  // The scratch list is shared by nested activations (an Awake that activates another
  // node): each call works on its own tail and trims it afterwards.
  const std::size_t base = wakeScratch_.size();
  ForEachPreorderActive(root, wakeScratch_);
  const std::size_t end = wakeScratch_.size();
  if (batchDepth_ > 0) {
    batchPending_.insert(batchPending_.end(), wakeScratch_.begin() + static_cast<std::ptrdiff_t>(base),
                         wakeScratch_.end());
  } else {
    // Indexes rather than iterators, since an Awake that activates another node can grow and
    // reallocate the list. Entries of components destroyed meanwhile are null.
    for (std::size_t i = base; i < end; ++i)
      if (Component* c = wakeScratch_[i]) WakeComponent(*c);
  }
  wakeScratch_.resize(base);
}

void World::ForEachPreorderActive(Node& n, std::vector<Component*>& out) {
  const bool should = n.world_ && n.activeSelf_ && (!n.parent_ || n.parent_->activeInHierarchy_);
  // An inactive node shields its whole subtree, and one that is already active is not collected
  // again, so its components are not woken twice.
  if (!should || n.activeInHierarchy_) return;
  n.activeInHierarchy_ = true;
  for (auto& c : n.components_) out.push_back(c.get());
  for (auto& ch : n.children_) ForEachPreorderActive(*ch, out);
}

void World::DeactivateSubtree(Node& n) {
  if (!n.activeInHierarchy_) return;
  // Cleared before the callbacks, so an OnDisable already sees its node as inactive.
  n.activeInHierarchy_ = false;
  for (auto& c : n.components_) {
    if (c->live_) DisableComponent(*c);
    // Deactivating a node ends its components' routines, even those of a disabled component.
    // DisableComponent on its own leaves them running.
    StopAllRoutines(*c);
  }
  for (std::size_t i = 0; i < n.children_.size(); ++i) DeactivateSubtree(*n.children_[i]);
}

// Awake runs once in a component's life, and runs even if the component is disabled; only the
// enabling step depends on enabled_. The flag is set before the call so that a nested activation
// cannot run Awake again.
void World::WakeComponent(Component& c) {
  if (c.destroyed_ || !c.node_->activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Everything is checked again because Awake may have destroyed, disabled or deactivated the
  // component, or already enabled it.
  if (c.enabled_ && !c.live_ && !c.destroyed_ && c.node_->activeInHierarchy_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  if (c.live_ || c.destroyed_) return;
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;  // OnEnable disabled it again
  // Start happens once, so a component that is switched off and on again gets its ticks back
  // without a second Start.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  AddTicks(c);
}

void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  // Cleared first, so an OnDisable that disables the component again returns at once.
  c.live_ = false;
  RemoveTicks(c);
  c.OnDisable();
}

void World::Destroy(Node* node) {
  // The node stays intact until the end of the frame. Repeated requests, and requests for a node
  // already being torn down, do nothing.
  if (!node || node->destroyQueued_ || node->destroying_) return;
  if (node->world_ != this) {
    log::Error("Destroy of '{}', which is not in this world, ignored", node->name());
    return;
  }
  node->destroyQueued_ = true;
  destroyQueue_.push_back(node);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Components carry no queued flag, so duplicates are found by searching the queue.
  if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), c) ==
      componentDestroyQueue_.end())
    componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(Node* node) {
  if (!node || node->destroying_) return;
  if (node->world_ != this) {
    log::Error(
        "DestroyImmediate of '{}', which is not in this world, ignored (a detached "
        "template is freed by whoever owns it)",
        node->name());
    return;
  }
  DestroySubtreeNow(*node);
}

void World::DestroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  Node* n = c->node_;
  DestroyComponentNow(*c);
  auto& list = n->components_;
  // Looked up only now, because the callbacks above may have changed the list.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.live_) DisableComponent(c);
  StopAllRoutines(c);
  // Set before OnDestroy, so destroying the component again from there does nothing and it cannot
  // be enabled any more.
  c.destroyed_ = true;
  // A component that never had its Awake gets no OnDestroy either.
  if (c.awoken_) c.OnDestroy();
  c.CancelInvokes();
  // The lists below may be in the middle of a walk. Nulling the entry keeps the positions of the
  // others, while erasing would make such a loop skip one.
  for (auto& q : startQueue_)
    if (q == &c) q = nullptr;
  for (auto& q : batchPending_)
    if (q == &c) q = nullptr;
  for (auto& q : wakeScratch_)
    if (q == &c) q = nullptr;
  for (auto& q : pauseScratch_)
    if (q == &c) q = nullptr;
  for (auto& q : componentDestroyQueue_)
    if (q == &c) q = nullptr;
  RemoveTicks(c);
  // Routines of this component that are running right now end when they next suspend.
  for (auto& s : slots_)
    if (s.owner == &c) s.owner = nullptr;
}

void World::DestroySubtreeNow(Node& node) {
  // The whole subtree is disabled before the first OnDestroy, so no component in it is still live
  // when that runs.
  DeactivateSubtree(node);
  // Marked on every node up front: an OnDestroy that destroys another node of this subtree is then
  // ignored instead of starting a second teardown.
  ForEachPreorder(node, [](Node& n) { n.destroying_ = true; });
  ForEachPreorder(node, [this](Node& n) {
    for (auto& c : n.components_) DestroyComponentNow(*c);
    // The node's memory goes below, so a pending Destroy must not keep pointing at it.
    if (n.destroyQueued_) {
      for (auto& q : destroyQueue_)
        if (q == &n) q = nullptr;
    }
  });
  // Detaching hands over ownership, and the reset frees the whole subtree.
  std::unique_ptr<Node> owned = node.DetachFromParent();
  owned.reset();
}

void World::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  Node* root = node;
  while (root->parent_) root = root->parent_;
  if (root != node)
    log::Warn("DontDestroyOnLoad on '{}', which is not a root: its root '{}' is kept instead", node->name(),
              root->name());
  // ApplySceneChange looks at this flag on roots only, which is why it is set on the root.
  root->persistent_ = true;
}

Node* World::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  // Roots may share a name, so a root without the rest of the path does not end the search. For
  // "A/B/C" each root called "A" is asked for "B/C".
  for (const auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
  assert(batchDepth_ > 0);
  // Batches nest; only the outermost end wakes the components.
  if (--batchDepth_ > 0) return;
  std::vector<Component*> pending;
  pending.swap(batchPending_);
  pending.erase(std::remove(pending.begin(), pending.end(), nullptr), pending.end());
  // Awakes of a batch follow execution order across all its trees, not the order in which nodes
  // were attached.
  std::stable_sort(pending.begin(), pending.end(), RunsBefore);
  for (Component* c : pending) {
    if (c) WakeComponent(*c);
  }
}

// ---------------------------------------------------------------- per-frame lists

void World::AddTicks(Component& c) {
  if (c.tickFlags_ == kTickNone) return;
  // The tick lists may be being walked right now, so a newcomer waits here until
  // MergePendingTicks. One enabled during an Update gets its first tick in the next frame.
  if (std::find(pendingTicks_.begin(), pendingTicks_.end(), &c) == pendingTicks_.end())
    pendingTicks_.push_back(&c);
}

void World::RemoveTicks(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.tickIndex_[k] >= 0) {
      // The stored index finds the entry without a search; the hole stays until CompactTicks.
      ticks_[k][static_cast<std::size_t>(c.tickIndex_[k])] = nullptr;
      c.tickIndex_[k] = -1;
      ticksNeedCompact_ = true;
    }
  }
  for (auto& p : pendingTicks_)
    if (p == &c) p = nullptr;
}

void World::CompactTicks() {
  if (!ticksNeedCompact_) return;
  ticksNeedCompact_ = false;
  for (int k = 0; k < 3; ++k) {
    auto& list = ticks_[k];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    // Removal relies on these indexes, so they must match the list again: in [A, null, C], C moves
    // from 2 to 1. Must not run during a tick pass.
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->tickIndex_[k] = static_cast<int32_t>(i);
  }
}

void World::MergePendingTicks() {
  if (pendingTicks_.empty()) return;
  // The sort below reads every entry, so the nulls have to go first.
  CompactTicks();
  bool touched[3] = {false, false, false};
  static constexpr uint8_t kFlag[3] = {kTickUpdate, kTickLateUpdate, kTickFixedUpdate};
  for (Component* c : pendingTicks_) {
    if (!c || !c->live_) continue;
    for (int k = 0; k < 3; ++k) {
      // A negative index means the component is not in that list, which prevents a double entry.
      if ((c->tickFlags_ & kFlag[k]) && c->tickIndex_[k] < 0) {
        c->tickIndex_[k] = 0;  // real index assigned below
        ticks_[k].push_back(c);
        touched[k] = true;
      }
    }
  }
  pendingTicks_.clear();
  for (int k = 0; k < 3; ++k) {
    if (!touched[k]) continue;
    auto& list = ticks_[k];
    std::sort(list.begin(), list.end(), RunsBefore);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->tickIndex_[k] = static_cast<int32_t>(i);
  }
}

void World::RunStarts() {
  if (!startQueue_.empty()) {
    std::sort(startQueue_.begin(), startQueue_.end(), [](Component* a, Component* b) {
      // Puts null entries last, as RunsBefore cannot take them.
      if (!a || !b) return b != nullptr && a == nullptr;
      return RunsBefore(a, b);
    });
    // Starts may enable further components; those join this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
      Component* c = startQueue_[i];
      if (!c) continue;
      c->startQueued_ = false;
      // Blanked before Start, so if the component is queued again the old entry plays no part.
      startQueue_[i] = nullptr;
      if (!c->live_ || c->started_) continue;  // disabled again: queued anew when re-enabled
      c->started_ = true;
      c->Start();
    }
    startQueue_.clear();
  }
  // Merged after the starts, so a component started here gets its Update and LateUpdate in this
  // same frame. The fixed steps have already run, so its first FixedUpdate comes in a later frame.
  MergePendingTicks();
}

void World::RunTick(int which) {
  auto& list = ticks_[which];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // An earlier callback of this pass may have disabled or destroyed this one.
    if (!c || !c->live_ || !c->started_) continue;
    switch (which) {
      case 0: c->Update(); break;
      case 1: c->LateUpdate(); break;
      default: c->FixedUpdate(); break;
    }
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  // The slot now owns the coroutine frame, and FreeSlot destroys it.
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  RoutineSlot& s = slots_[index];
  s.root = h;
  s.leaf = h;
  s.owner = &owner;
  s.kind = detail::WaitKind::None;
  s.stopRequested = false;
  s.running = false;
  h.promise().slot = index;
  ++owner.routineCount_;
  // Taken before the first resume: a routine that finishes at once frees its slot and raises the
  // generation, so the returned handle is then already stale.
  const RoutineHandle handle{index, s.generation};
  // Runs the routine up to its first wait, inside this call.
  ResumeSlot(index);
  return handle;
}

void World::Suspend(Routine::Handle h, detail::WaitKind kind, double seconds, bool (*until)(void*),
                    void* ctx) {
  RoutineSlot& s = slots_[h.promise().slot];
  // The suspending handle may differ from the root, which stays as it is: the leaf is what gets
  // resumed, the root is what gets tested for completion and destroyed.
  s.leaf = h;
  s.kind = kind;
  s.suspendFrame = Time::frameCount();
  s.suspendedAtEndOfFrame = inEndOfFramePass_;
  s.until = until;
  s.untilCtx = ctx;
  // A 0.1 s wait begun at time 2.0 gets 2.1 as its wake time; SlotReady compares it with the same
  // clock.
  if (kind == detail::WaitKind::Seconds) s.wakeAt = Time::time() + seconds;
  if (kind == detail::WaitKind::SecondsRealtime) s.wakeAt = Time::unscaledTime() + seconds;
}

void World::ResumeSlot(uint32_t index) {
  {
    RoutineSlot& s = slots_[index];
    s.running = true;
    // Suspend sets the kind again if the routine waits once more; with None, SlotReady does not
    // pick the slot.
    s.kind = detail::WaitKind::None;
  }
  std::coroutine_handle<> leaf = slots_[index].leaf;
  leaf.resume();
  // The slot vector may have grown while the routine ran.
  RoutineSlot& s = slots_[index];
  s.running = false;
  // Stop requests and the loss of the owner could not be acted on while the routine was running,
  // so they take effect here.
  if (s.root.done() || s.stopRequested || !s.owner) {
    // The error lives in the coroutine frame, so it is taken out before FreeSlot destroys that.
    // Throwing last leaves the slot already released.
    std::exception_ptr error = s.root.done() ? s.root.promise().error : nullptr;
    FreeSlot(index);
    if (error) std::rethrow_exception(error);
  }
}

void World::FreeSlot(uint32_t index) {
  RoutineSlot& s = slots_[index];
  Routine::Handle root = s.root;
  Component* owner = s.owner;
  s.root = {};
  s.leaf = {};
  s.owner = nullptr;
  s.kind = detail::WaitKind::None;
  s.stopRequested = false;
  // Makes old handles invalid: one holding index 3 and generation 7 no longer matches once slot 3
  // is at 8, even when another routine uses it.
  ++s.generation;
  if (owner) --owner->routineCount_;
  // The slot is fully reset before the frame is destroyed, as the destructors may come back into
  // this world and reuse it.
  freeSlots_.push_back(index);
  // Destroying the frame runs destructors of its locals, which may stop other routines.
  if (root) root.destroy();
}

void World::StopRoutine(Component& owner, RoutineHandle h) {
  if (!h.valid() || h.index >= slots_.size()) return;
  RoutineSlot& s = slots_[h.index];
  // A handle to a finished routine, or one that belongs to another component, is ignored.
  if (!s.root || s.generation != h.generation || s.owner != &owner) return;
  if (s.running) {
    // A running coroutine cannot be destroyed from within; ResumeSlot frees it when it next
    // suspends or ends.
    s.stopRequested = true;
  } else {
    FreeSlot(h.index);
  }
}

void World::StopAllRoutines(Component& owner) {
  // Saves the walk over the slots for components without routines.
  if (owner.routineCount_ == 0) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    RoutineSlot& s = slots_[i];
    if (!s.root || s.owner != &owner) continue;
    if (s.running) {
      s.stopRequested = true;
    } else {
      FreeSlot(static_cast<uint32_t>(i));
    }
  }
}

bool World::SlotReady(const RoutineSlot& s, bool endOfFramePass) const {
  if (!s.root || s.running || s.stopRequested) return false;
  const uint64_t frame = Time::frameCount();
  switch (s.kind) {
    case detail::WaitKind::None: return false;
    // A wait begun in this frame is not over in this frame, whatever its length, so a wait of 0 s
    // still takes until the next one.
    case detail::WaitKind::NextFrame: return !endOfFramePass && frame > s.suspendFrame;
    case detail::WaitKind::Seconds:
      return !endOfFramePass && frame > s.suspendFrame && Time::time() + kTimeSlack >= s.wakeAt;
    case detail::WaitKind::SecondsRealtime:
      return !endOfFramePass && frame > s.suspendFrame && Time::unscaledTime() + kTimeSlack >= s.wakeAt;
    case detail::WaitKind::EndOfFrame:
      // Begun during Update, it ends in the same frame's closing pass; begun in that pass, it
      // waits for the next frame's, or the routine could loop there.
      return endOfFramePass && (frame > s.suspendFrame || !s.suspendedAtEndOfFrame);
    case detail::WaitKind::Until: return !endOfFramePass && frame > s.suspendFrame && s.until(s.untilCtx);
  }
  return false;
}

void World::RunRoutines(bool endOfFramePass) {
  inEndOfFramePass_ = endOfFramePass;
  // Slots added during the pass are left for the next one. A freed slot reused meanwhile may still
  // be visited, but its waits are held back by the frame checks.
  const std::size_t n = slots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (SlotReady(slots_[i], endOfFramePass)) ResumeSlot(static_cast<uint32_t>(i));
  }
  inEndOfFramePass_ = false;
}

void World::RunInvokes() {
  if (invokes_.empty()) return;
  const std::size_t n = invokes_.size();
  const uint64_t frame = Time::frameCount();
  const double now = Time::time();
  for (std::size_t i = 0; i < n; ++i) {
    Invocation& inv = invokes_[i];
    if (!inv.owner || frame <= inv.frame || now + kTimeSlack < inv.at) continue;
    // The function is moved out and the entry retired before the call, because the call may add
    // invocations and reallocate the list under inv.
    std::function<void()> fn = std::move(inv.fn);
    inv.owner = nullptr;
    fn();
  }
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& i) { return !i.owner; }),
      invokes_.end());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  scenes_[std::move(name)] = std::move(builder);
}

std::vector<std::string> World::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& entry : scenes_) names.push_back(entry.first);
  return names;
}

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log::Error("LoadScene(\"{}\"): no scene of that name is registered", name);
    return;
  }
  // Only noted here; the change happens at the end of the frame. A later request before that
  // replaces this one.
  pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  op->scene = std::string(name);
  if (!HasScene(name)) {
    log::Error("LoadSceneAsync(\"{}\"): no scene of that name is registered", name);
    return op;
  }
  pendingScene_ = std::string(name);
  // The load itself is not spread over frames: the operation goes straight to done when
  // ApplySceneChange has built the scene.
  pendingAsync_.push_back(op);
  return op;
}

void World::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    log::Error("LoadSceneNow(\"{}\"): no scene of that name is registered", name);
    return;
  }
  pendingScene_ = std::string(name);
  // A scene may ask for another one while it is being built, which leaves a new pending name. The
  // hop limit ends a chain of scenes that keep loading each other.
  for (int hop = 0; hop < kMaxSceneHops && !pendingScene_.empty(); ++hop) ApplySceneChange();
}

void World::ApplySceneChange() {
  if (pendingScene_.empty()) return;
  const std::string name = std::move(pendingScene_);
  // Emptied before anything runs, so a LoadScene from a callback below stays pending instead of
  // being wiped.
  pendingScene_.clear();
  // Collected first, since destroying a root changes roots_. Persistent roots are passed over and
  // survive.
  std::vector<Node*> doomed;
  for (const auto& r : roots_)
    if (!r->persistent_) doomed.push_back(r.get());
  for (Node* n : doomed) DestroyImmediate(n);
  for (Subsystem* s : subsystems_) s->OnSceneUnloaded();
  // Set before the build, so the new scene's callbacks already see its name.
  activeScene_ = name;
  BuildScene(name);
  for (auto& op : pendingAsync_) {
    op->isDone = true;
    op->progress = 1.0f;
  }
  pendingAsync_.clear();
}

void World::BuildScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  // A copy: a builder may register scenes itself.
  SceneBuilder builder = it->second;
  // Holds back the Awakes until the builder has finished, so they find the complete scene.
  BeginBatch();
  try {
    builder(*this);
  } catch (...) {
    // Keeps the batch depth balanced; otherwise later activations would stay pending forever.
    EndBatch();
    throw;
  }
  EndBatch();
}

// ---------------------------------------------------------------- frame

void World::AddSubsystem(Subsystem* s) {
  // Added twice, a subsystem would get each callback twice per frame.
  if (std::find(subsystems_.begin(), subsystems_.end(), s) == subsystems_.end()) subsystems_.push_back(s);
}

Subsystem* World::AddOwnedSubsystem(std::unique_ptr<Subsystem> s) {
  Subsystem* raw = s.get();
  ownedSubsystems_.push_back(std::move(s));
  AddSubsystem(raw);
  return raw;
}

void World::RemoveSubsystem(Subsystem* s) {
  // Only ends the callbacks; an owned subsystem stays alive until the world is destroyed.
  subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), s), subsystems_.end());
}

void World::Frame(float unscaledSeconds) {
  FrameGuard guard(inFrame_);
  Time::Advance(unscaledSeconds);

  Input::BeginFrame();
  for (Subsystem* s : subsystems_) s->OnFrameBegin();

  fixedAccumulator_ += static_cast<double>(Time::deltaTime());
  const double step = static_cast<double>(Time::fixedDeltaTime());
  // Runs as many fixed steps as the scaled time covers and carries the rest over. At 60 fps a
  // frame adds about 0.0167 s against a step of 0.02 s: the first frame runs none, the second runs
  // one and keeps about 0.0133 s. At time scale 0 nothing is added.
  while (fixedAccumulator_ + kTimeSlack >= step) {
    fixedAccumulator_ -= step;
    RunTick(2);
    for (Subsystem* s : subsystems_) s->OnFixedStep(static_cast<float>(step));
  }

  // Starts precede Update, so no component is updated before its Start.
  RunStarts();
  RunTick(0);
  RunRoutines(false);
  RunInvokes();
  RunTick(1);
  for (Subsystem* s : subsystems_) s->OnRender();
  RunRoutines(true);
  for (Subsystem* s : subsystems_) s->OnEndOfFrame();

  // The size is read anew each round, so components queued by an OnDestroy go in this same pass.
  // Nodes follow, and destroying a node blanks its own queue entry.
  for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
    if (Component* c = componentDestroyQueue_[i]) DestroyImmediate(c);
  componentDestroyQueue_.clear();
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
    if (Node* n = destroyQueue_[i]) DestroyImmediate(n);
  destroyQueue_.clear();
  // No tick pass is running at this point, so positions may change.
  CompactTicks();

  // Last, so the old scene completes its frame; components of the new one get their Start in the
  // next.
  ApplySceneChange();
}

void World::SendApplicationPause(bool paused) {
  // A handler may destroy other components at once; DestroyComponentNow clears their entries
  // here, so the loop never touches a freed one.
  pauseScratch_.clear();
  // Collected before any handler runs, since a handler may change the tree.
  for (const auto& r : roots_)
    ForEachPreorder(*r, [this](Node& n) {
      for (auto& c : n.components_)
        if (c->live_) pauseScratch_.push_back(c.get());
    });
  for (std::size_t i = 0; i < pauseScratch_.size(); ++i)
    if (Component* c = pauseScratch_[i]; c && c->live_) c->OnApplicationPause(paused);
  pauseScratch_.clear();
}

World::Stats World::stats() const {
  Stats st;
  for (const auto& r : roots_)
    ForEachPreorder(*r, [&st](Node& n) {
      ++st.nodes;
      st.components += n.componentCount();
    });
  // Freed slots stay in the vector with a null root, so its size would count too many.
  for (const auto& s : slots_)
    if (s.root) ++st.routines;
  return st;
}

}  // namespace engine
