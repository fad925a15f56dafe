#pragma once
// RenderRegistry: the lists of everything the renderer draws this frame — renderers, cameras,
// lights — kept up to date by the components themselves (added in OnEnable, removed in
// OnDisable and on destruction), so a frame never walks the node tree. Lives for the process.
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderColumn;
class SpriteRenderer;
class TrailRenderer;

// A component's place in one of the lists. Copies (Instantiate) start unregistered.
struct RegistrySlot {
  int32_t index = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
  bool registered() const { return index >= 0; }
};

// An unordered list with O(1) removal: the last entry moves into the hole.
template <class T>
class RegistryList {
 public:
  void Add(T* item, RegistrySlot& slot) {
    if (slot.registered()) return;
    slot.index = static_cast<int32_t>(items_.size());
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  void Remove(RegistrySlot& slot) {
    if (!slot.registered()) return;
    const auto i = static_cast<std::size_t>(slot.index);
    items_[i] = items_.back();
    slots_[i] = slots_.back();
    slots_[i]->index = static_cast<int32_t>(i);
    items_.pop_back();
    slots_.pop_back();
    slot.index = -1;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
  std::vector<RegistrySlot*> slots_;
};

struct RenderRegistry {
  RegistryList<MeshRenderer> meshRenderers;
  RegistryList<SpriteRenderer> sprites;
  RegistryList<ParticleSystem> particleSystems;
  RegistryList<TrailRenderer> trails;
  RegistryList<Camera> cameras;
  RegistryList<Light> lights;
  // Renderers listed in a column are in no other list: the renderer visits them through it.
  RegistryList<RenderColumn> columns;

  static RenderRegistry& Get();
};

}  // namespace engine
