#pragma once
// RingTemplateLibrary: the ring template of every shape, built in code from the generated
// segment meshes — a detached, inactive ring node carrying its StackController, with one child
// node per segment (its own mesh, renderer and StackPartController, in the ring's segment
// order). Built once per run and shared: the meshes are shared by every copy, and a pool that
// copies the templates keeps the library alive.
#include <array>
#include <memory>

#include "engine/core/node.h"
#include "game/level/level_enums.h"
#include "game/level/ring_geometry.h"

class PoolManager;
class StackController;

namespace Kelvaro {

class RingTemplateLibrary {
 public:
  // The run's library at the default ring sizes, built on first use and again when the
  // screen the meshes are cut for grows (see MeshDetail).
  static std::shared_ptr<const RingTemplateLibrary> Shared();
  static std::shared_ptr<const RingTemplateLibrary> Build(const RingDimensions& dims);

  // The shape a StackType names: its segment count and outline.
  static RingShape ShapeOf(StackType type);

  // nullptr when the shape's meshes could not be made (already logged).
  StackController* Template(StackType type) const;
  // Gives `pool` every template, in shape order, and a share in keeping them alive.
  void InstallInto(PoolManager& pool) const;

 private:
  std::array<std::shared_ptr<engine::Node>, kStackTypeCount> trees_{};
};

}  // namespace Kelvaro
