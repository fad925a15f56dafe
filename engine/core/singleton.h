#pragma once
// Scene singletons: a behaviour type with one registered, class-wide Instance.
//   ReplaceOld — a newcomer destroys the registered instance's whole node at once and takes
//                its place (scene managers: the newest scene's manager wins);
//   KeepFirst  — the registered instance stays and the newcomer destroys its own node (the
//                persistent screen director, which must live for the whole run).
// Either way, an instance being destroyed clears Instance only if it is the registered one.
//
//   class IngameManager : public engine::Behaviour<IngameManager>,
//                         public engine::Singleton<IngameManager> {
//     void Awake() override { RegisterInstance(this); }
//     void OnDestroy() override { UnregisterInstance(this); }
//   };
#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

enum class SingletonPolicy { ReplaceOld, KeepFirst };

template <class T, SingletonPolicy Policy = SingletonPolicy::ReplaceOld>
class Singleton {
 public:
  static T* Instance() { return instance_; }

 protected:
  // Returns false when the newcomer lost (KeepFirst) and its node is being destroyed: the
  // caller should stop its own start-up.
  static bool RegisterInstance(T* self) {
    if (instance_ && instance_ != self) {
      if constexpr (Policy == SingletonPolicy::KeepFirst) {
        if (World* w = self->world()) w->Destroy(self->node());
        return false;
      } else {
        T* old = instance_;
        instance_ = nullptr;
        if (World* w = old->world()) w->DestroyImmediate(old->node());
      }
    }
    instance_ = self;
    return true;
  }
  static void UnregisterInstance(T* self) {
    if (instance_ == self) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace engine
