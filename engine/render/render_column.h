#pragma once
// RenderColumn: mesh renderers sorted into slices stacked along the local y axis of the node
// it sits on (the anchor), such as the floors of a tower on its turning pillar. A view finds
// the slices inside its frustum by bisection and visits only their renderers, so a slice out
// of view costs a frame nothing: no culling test, no world transform. A column of a thousand
// slices then costs what its visible slices hold.
//
// Every slice is tested as one shared box shape (the union of what the slices were added
// with, in anchor space) centred at the slice's own height, so the slices a view sees form one
// run of indices. The renderers of a visible slice are then culled one by one as usual: the
// column only ever skips what the renderer would have skipped too.
//
// The promise a slice makes: its renderers stay inside the box it was added with, and it does
// not move relative to the anchor. Release it before breaking that (a ring that shatters):
// its renderers go back to being culled one by one. Renderers keep their own lifecycle: one
// that is disabled or destroyed is simply not drawn, wherever it is listed.
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/render_registry.h"

namespace engine {

class MeshRenderer;

class RenderColumn : public Behaviour<RenderColumn> {
 public:
  RenderColumn() = default;
  // A copy starts empty: the slices name renderers of the original's tree.
  RenderColumn(const RenderColumn& other) : Behaviour(other) {}
  ~RenderColumn() override;

  // A new slice whose renderers stay inside `reach`, a box in `slice`'s own space (the node
  // below the anchor the renderers hang from). Slices are added in order of height, all rising
  // or all falling. Returns the slice's index.
  int AddSlice(const Node& slice, const Bounds& reach);
  // Moves `r` from the renderer's flat list into the slice.
  void Add(int slice, MeshRenderer& r);
  // The slice leaves the column: its renderers are culled one by one again.
  void Release(int slice);
  // Called by a renderer as it is destroyed.
  void Forget(MeshRenderer& r);

  int sliceCount() const { return static_cast<int>(slices_.size()); }
  // Renderers listed in all the slices.
  int memberCount() const { return memberCount_; }
  const std::vector<MeshRenderer*>& members(int slice) const {
    return slices_[static_cast<std::size_t>(slice)].members;
  }
  // The slices [first, last) whose box a view with these world-space frustum planes (inside
  // where dot(plane.xyz, p) + plane.w >= 0) may see.
  std::pair<int, int> VisibleRange(const glm::vec4 (&planes)[6]) const;

  void OnEnable() override;
  // Out of the frame, the column gives every renderer back to the flat list.
  void OnDisable() override;

 private:
  struct Slice {
    float key = 0.0f;  // centre height in anchor space
    std::vector<MeshRenderer*> members;
  };
  // Index of the first slice whose key is not before `key` in the column's order.
  int LowerBound(float key) const;

  std::vector<Slice> slices_;
  // The shared shape in anchor space: centre on x and z, half-sizes on all three axes.
  glm::vec2 axis_{0.0f};
  glm::vec3 halfSize_{0.0f};
  Bounds footprint_;
  int memberCount_ = 0;
  bool falling_ = false;
  RegistrySlot slot_;
};

}  // namespace engine
