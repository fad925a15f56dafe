#pragma once
// MeshCache: meshes generated in code, made once per process on first ask and shared by every
// scene that asks again (a level load, the home scene, the shop), so a scene change neither
// regenerates them nor uploads them to the GPU again. The cache owns one reference to each
// mesh for the whole run; renderers hold the others, so a scene torn down while another is
// built never frees a mesh the new one uses. A lost GL context is the backend's concern: it
// uploads a mesh again when its GPU copy belongs to a context that is gone.
//
// A cached mesh is shared: nobody may change it. Its key names the generator and the numbers
// it was made from; a generator that changes with other inputs must put them in the key.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/render/mesh.h"

namespace engine {

struct MeshKey {
  // What made the mesh, e.g. "Sphere": a string that lives for the whole run (a literal).
  std::string_view generator;
  // The values it was made from; unused ones stay 0.
  std::array<float, 9> numbers{};
  bool operator==(const MeshKey&) const = default;
};

class MeshCache {
 public:
  // The mesh stored under `key`, made by `make()` the first time. A null result is not kept:
  // the next ask tries again (and the generator logs again why it failed).
  template <class Make>
  static MeshPtr Get(const MeshKey& key, Make&& make) {
    if (const MeshPtr* found = Find(key)) return *found;
    return Store(key, std::forward<Make>(make)());
  }

  // How many meshes the run holds.
  static std::size_t size();

 private:
  static const MeshPtr* Find(const MeshKey& key);
  static MeshPtr Store(const MeshKey& key, MeshPtr mesh);
};

}  // namespace engine
