#pragma once
// World: the running game — the node roots of the current scene and the persistent ones,
// the registered scenes, the routine scheduler and the frame. There is one current world per
// process (tests make a fresh one per case); behaviours reach it through World::Current().
//
// One frame (Frame):
//   poll input → fixed steps (FixedUpdate, then physics, every 0.02 s of game time,
//   accumulated) → Start for new components → Update → routines waiting for the next frame,
//   a time or a condition, and Invoke'd calls → LateUpdate → render → end-of-frame routines
//   (screen capture happens here) → deferred destroys → pending scene change.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"

namespace engine {

// A piece of the engine that takes part in the frame without being a component: physics,
// the renderer, input, UI. Registered with the world, called in the frame's order.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void OnFrameBegin() {}             // input polling
  virtual void OnFixedStep(float /*dt*/) {}  // after FixedUpdate of components
  virtual void OnRender() {}                 // after LateUpdate
  virtual void OnEndOfFrame() {}             // after end-of-frame routines
  virtual void OnSceneUnloaded() {}          // the non-persistent nodes are gone
};

// Returned by LoadSceneAsync: polled by the caller until isDone.
struct AsyncLoad {
  std::string scene;
  bool isDone = false;
  float progress = 0.0f;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world most recently constructed and not yet destroyed.
  static World* Current();

  // ---- nodes ----
  // A new root node of the current scene (or a child of `parent`).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Moves a detached tree into the world as a root (or under `parent`) and wakes it.
  Node* Adopt(std::unique_ptr<Node> tree, Node* parent = nullptr);
  // A copy of `original` (typically a detached template) placed in the world.
  Node* Instantiate(const Node& original, Node* parent = nullptr);
  // Destroyed at the end of the frame; DestroyImmediate destroys at once.
  void Destroy(Node* node);
  void Destroy(Component* component);
  void DestroyImmediate(Node* node);
  void DestroyImmediate(Component* component);
  // Keeps a root node (and its subtree) alive across scene loads.
  void DontDestroyOnLoad(Node* node);
  std::size_t rootCount() const { return roots_.size(); }
  Node* root(std::size_t i) const { return roots_[i].get(); }
  // Root by name, or path from a root ("Canvas/Home/Play").
  Node* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>()) return t;
    return nullptr;
  }

  // While a batch is open, new nodes and components are not woken; closing the batch wakes
  // them all in creation order (execution order first), the way a scene's authored objects
  // all exist before any of them runs Awake. Batches nest.
  void BeginBatch();
  void EndBatch();

  // ---- scenes ----
  using SceneBuilder = std::function<void(World&)>;
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Every registered scene, in name order (for messages that list them).
  std::vector<std::string> SceneNames() const;
  // Replaces every non-persistent node with the named scene at the end of this frame.
  // An unknown name is a logged error and changes nothing. A later request in the same frame
  // replaces an earlier one.
  void LoadScene(std::string_view name);
  // The same, reported through the returned handle: isDone turns true once the scene has
  // replaced the old one at the end of the frame, so a poller in the old scene never sees it
  // (it is replaced) and a persistent one sees it from the next frame on.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
  // Builds a scene now, outside the frame (start-up and tests). A scene whose build asks for
  // another (a start scene that only opens the first real one) is replaced now too, so the
  // first frame is the scene asked for; a chain longer than kMaxSceneHops waits for the frame.
  void LoadSceneNow(std::string_view name);
  static constexpr int kMaxSceneHops = 4;
  const std::string& activeScene() const { return activeScene_; }
  bool sceneChangePending() const { return !pendingScene_.empty(); }

  // ---- frame ----
  void AddSubsystem(Subsystem* s);
  void RemoveSubsystem(Subsystem* s);
  // Registers a subsystem the world owns: it lives until the world's nodes are all destroyed,
  // so components can still reach it in their OnDestroy.
  Subsystem* AddOwnedSubsystem(std::unique_ptr<Subsystem> s);
  void Frame(float unscaledSeconds);
  // OnApplicationPause(paused) on every enabled component that is active.
  void SendApplicationPause(bool paused);
  // Set by the game (or a script's quit); the runner ends the loop.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  struct Stats {
    std::size_t nodes = 0;
    std::size_t components = 0;
    std::size_t routines = 0;
  };
  Stats stats() const;

 private:
  friend class Node;
  friend class Component;
  friend void detail::SuspendOn(Routine::Handle, detail::WaitKind, double, bool (*)(void*), void*);

  // lifecycle plumbing used by Node and Component
  void OnNodeAttached(Node& node);     // a tree just joined this world
  void ActivateSubtree(Node& node);    // node just became active in hierarchy
  void DeactivateSubtree(Node& node);  // node just left active in hierarchy
  void OnComponentAttached(Component& c);
  void ForEachPreorderActive(Node& node, std::vector<Component*>& out);
  void WakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyComponentNow(Component& c);
  void DestroySubtreeNow(Node& node);
  void AddTicks(Component& c);
  void RemoveTicks(Component& c);
  void MergePendingTicks();
  void CompactTicks();
  void RunStarts();
  void RunTick(int which);
  void ApplySceneChange();
  void BuildScene(const std::string& name);

  // routines
  struct RoutineSlot {
    Routine::Handle root{};
    std::coroutine_handle<> leaf{};
    Component* owner = nullptr;
    uint32_t generation = 0;
    detail::WaitKind kind = detail::WaitKind::None;
    double wakeAt = 0;
    uint64_t suspendFrame = 0;
    bool suspendedAtEndOfFrame = false;
    bool (*until)(void*) = nullptr;
    void* untilCtx = nullptr;
    bool running = false;
    bool stopRequested = false;
  };
  struct Invocation {
    Component* owner = nullptr;
    double at = 0;
    uint64_t frame = 0;
    std::function<void()> fn;
  };
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(Component& owner, RoutineHandle h);
  void StopAllRoutines(Component& owner);
  void FreeSlot(uint32_t index);
  void ResumeSlot(uint32_t index);
  bool SlotReady(const RoutineSlot& s, bool endOfFramePass) const;
  void RunRoutines(bool endOfFramePass);
  void RunInvokes();
  void Suspend(Routine::Handle h, detail::WaitKind kind, double seconds, bool (*until)(void*), void* ctx);

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Subsystem*> subsystems_;
  std::vector<std::unique_ptr<Subsystem>> ownedSubsystems_;

  int batchDepth_ = 0;
  std::vector<Component*> batchPending_;
  std::vector<Component*> wakeScratch_;
  std::vector<Component*> pauseScratch_;
  bool inEndOfFramePass_ = false;

  uint64_t nextSeq_ = 1;
  std::vector<Component*> startQueue_;
  std::vector<Component*> ticks_[3];
  std::vector<Component*> pendingTicks_;
  bool ticksNeedCompact_ = false;

  std::vector<RoutineSlot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Invocation> invokes_;
  std::size_t invokesRunning_ = 0;

  std::vector<Node*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<AsyncLoad>> pendingAsync_;
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
