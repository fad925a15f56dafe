#include "engine/render/mesh_cache.h"

#include <vector>

namespace engine {
namespace {

struct Entry {
  MeshKey key;
  MeshPtr mesh;
};

// Never destroyed: meshes held here must outlive every static that may still draw or release
// them during exit. A run holds a few dozen, so a plain scan finds one.
std::vector<Entry>& Entries() {
  static auto* entries = new std::vector<Entry>();
  return *entries;
}

}  // namespace

const MeshPtr* MeshCache::Find(const MeshKey& key) {
  for (const Entry& e : Entries())
    if (e.key == key) return &e.mesh;
  return nullptr;
}

MeshPtr MeshCache::Store(const MeshKey& key, MeshPtr mesh) {
  if (mesh) Entries().push_back({key, mesh});
  return mesh;
}

std::size_t MeshCache::size() { return Entries().size(); }

}  // namespace engine
