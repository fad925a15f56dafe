#pragma once
// MeshRenderer: shows a mesh with a material at its node's transform. Renderers that share a
// mesh and an instancing material are drawn together in one call. bounds() — the world box
// the game measures rings and segments with — is computed on the CPU and works headless.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_registry.h"

namespace engine {

class RenderColumn;

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {}
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;

  const MeshPtr& mesh() const { return mesh_; }
  // Setting the mesh drops any drawn-as stand-in (it was a copy of the old mesh).
  void SetMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    drawnMesh_ = nullptr;
  }
  // Draws `drawn` under `fromDrawn` (drawn-mesh space to mesh space) in place of mesh(),
  // which stays what bounds and physics measure. Meshes that are moved copies of one
  // another (the segments of a ring) then share one instanced draw call. The caller
  // promises the two give the same surface; nullptr goes back to drawing mesh().
  void SetDrawnAs(MeshPtr drawn, const glm::mat4& fromDrawn) {
    drawnMesh_ = std::move(drawn);
    fromDrawn_ = fromDrawn;
  }
  const MeshPtr& drawnMesh() const { return drawnMesh_ ? drawnMesh_ : mesh_; }
  // The material as shared with other renderers.
  const MaterialPtr& sharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr material) { material_ = std::move(material); }
  // This renderer's own material: on first use a copy of the shared one replaces it, so a
  // change (a fade) touches this renderer only.
  Material* material();

  // Multiplies the material colour for this renderer only, without breaking its batch.
  const glm::vec4& tint() const { return tint_; }
  void SetTint(const glm::vec4& tint) { tint_ = tint; }

  // World-space box around the mesh under the node's current transform.
  const Bounds& bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  friend class RenderColumn;
  MeshPtr mesh_;
  MeshPtr drawnMesh_;
  glm::mat4 fromDrawn_{1.0f};
  MaterialPtr material_;
  bool ownsMaterial_ = false;
  glm::vec4 tint_{1.0f};
  RegistrySlot slot_;
  // Between OnEnable and OnDisable: drawn, from the flat list or from a column's slice.
  bool drawable_ = false;
  // The column that lists this renderer in place of the flat list, and the slice there.
  RenderColumn* column_ = nullptr;
  int columnSlice_ = -1;

  struct BoundsCache {
    const Node* node = nullptr;
    const Mesh* mesh = nullptr;
    uint32_t transformVersion = 0;
    uint32_t meshVersion = 0;
    Bounds world;
  };
  mutable BoundsCache cache_;
};

}  // namespace engine
