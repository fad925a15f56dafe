/*
 * Keeps a renderer listed for drawing while it is enabled, splits off a private material on
 * request and caches the world box. The flat registry list and a column are alternatives: a
 * renderer that has a column is not added to the list.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/render_column.h"

namespace engine {

// The slot, column, drawable flag and bounds cache keep their defaults, so a copy is unlisted
// until its own OnEnable.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other),
      mesh_(other.mesh_),
      drawnMesh_(other.drawnMesh_),
      fromDrawn_(other.fromDrawn_),
      // A copy of a renderer with its own material shares that material, as copies of the
      // same template share everything else; the first material() call splits them again.
      material_(other.material_),
      tint_(other.tint_) {}

MeshRenderer::~MeshRenderer() {
  RenderRegistry::Get().meshRenderers.Remove(slot_);
  if (column_) column_->Forget(*this);
}

Material* MeshRenderer::material() {
  if (!material_) return nullptr;
  if (!ownsMaterial_) {
    material_ = std::make_shared<Material>(*material_);
    ownsMaterial_ = true;
  }
  return material_.get();
}

const Bounds& MeshRenderer::bounds() const {
  const Node* n = node();
  if (!n || !mesh_) {
    cache_ = BoundsCache{};
    return cache_.world;
  }
  const uint32_t tv = n->transformVersion();
  // Comparing both pointers and both versions catches a swapped node or mesh as well as a changed
  // one.
  if (cache_.node != n || cache_.mesh != mesh_.get() || cache_.transformVersion != tv ||
      cache_.meshVersion != mesh_->version()) {
    cache_.node = n;
    cache_.mesh = mesh_.get();
    cache_.transformVersion = tv;
    cache_.meshVersion = mesh_->version();
    cache_.world = mesh_->bounds().Transformed(n->localToWorld());
  }
  return cache_.world;
}

void MeshRenderer::OnEnable() {
  drawable_ = true;
  if (!column_) RenderRegistry::Get().meshRenderers.Add(this, slot_);
}

void MeshRenderer::OnDisable() {
  drawable_ = false;
  RenderRegistry::Get().meshRenderers.Remove(slot_);
}

}  // namespace engine
