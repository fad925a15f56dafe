/*
 * Builds one detached, inactive ring tree per stack type and hands them out as templates to copy.
 * Build asks ShapeOf for a type's shape, gets segment meshes for it and stores the finished tree
 * in trees_ under the type's value; Shared keeps the latest default-size result for later callers.
 * A type whose meshes fail leaves its slot null, and both Template and InstallInto test for that.
 */
#include "game/level/ring_template_library.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/foundation/mesh_detail.h"
#include "game/level/ingame_manager.h"
#include "game/level/pool_manager.h"
#include "game/level/stack_controller.h"
#include "game/level/stack_part_controller.h"

namespace Kelvaro {

RingShape RingTemplateLibrary::ShapeOf(StackType type) {
  switch (type) {
    case StackType::STACK_4_PARTS_CIRCLE: return {4, RingShape::Outline::Circle};
    case StackType::STACK_4_PARTS_FLOWER: return {4, RingShape::Outline::Flower};
    case StackType::STACK_4_PARTS_SPIKE: return {4, RingShape::Outline::Spike};
    case StackType::STACK_4_PARTS:
    case StackType::STACK_6_PARTS:
    case StackType::STACK_8_PARTS:
    case StackType::STACK_10_PARTS:
    case StackType::STACK_12_PARTS:
    case StackType::STACK_16_PARTS: break;
  }
  return {SegmentCountOf(type), RingShape::Outline::Plain};
}

std::shared_ptr<const RingTemplateLibrary> RingTemplateLibrary::Shared() {
  // Cut again once the screen has grown past what the last ones were cut for; pools built on
  // the old ones keep them as long as they live.
  static std::shared_ptr<const RingTemplateLibrary> library;
  static double cutFor = 0.0;
  if (!library || cutFor != MeshDetail::ScreenShare()) {
    cutFor = MeshDetail::ScreenShare();
    library = Build(DefaultRingDimensions());
  }
  return library;
}

std::shared_ptr<const RingTemplateLibrary> RingTemplateLibrary::Build(const RingDimensions& dims) {
  auto library = std::make_shared<RingTemplateLibrary>();
  // Every segment starts in this neutral material; the builder repaints each one.
  const engine::MaterialPtr unpainted = engine::Material::Create(IngameManager::kRingShader);
  // The counter doubles as enum value and trees_ index, so the enumerators must run from 0 without
  // gaps.
  for (int t = 0; t < kStackTypeCount; ++t) {
    const auto type = static_cast<StackType>(t);
    const std::vector<engine::MeshPtr> meshes = SharedRingSegmentMeshes(ShapeOf(type), dims);
    if (meshes.empty()) {
      engine::log::Error("no ring template for shape {}: its segment meshes could not be made",
                         ToString(type));
      continue;
    }
    std::unique_ptr<engine::Node> root = engine::Node::CreateDetached(std::string(ToString(type)));
    root->SetActive(false);
    auto* ring = root->AddComponent<StackController>();
    ring->stackType = type;
    const std::vector<std::optional<glm::mat4>> turns = SegmentTurnsFromFirst(meshes, /*compareUvs=*/false);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      engine::Node* segment = root->AddChild(fmt::format("Part{}", i));
      auto* renderer = segment->AddComponent<engine::MeshRenderer>(meshes[i], unpainted);
      // A segment with a turn is drawn as the first mesh rotated into place; one without keeps
      // drawing its own.
      if (i > 0 && turns[i]) renderer->SetDrawnAs(meshes[0], *turns[i]);
      auto* part = segment->AddComponent<StackPartController>();
      part->meshRenderer = renderer;
      // Mesh order becomes segment index: a deadly list holding 2 means Part2, unless the ring
      // scatters its deadly segments.
      ring->stackPartControls.push_back(part);
      if (i == 0) ring->stackPartMeshRender = renderer;
    }
    library->trees_[static_cast<std::size_t>(t)] = std::move(root);
  }
  return library;
}

StackController* RingTemplateLibrary::Template(StackType type) const {
  const auto i = static_cast<std::size_t>(type);
  // A negative value converts to a huge size_t, so one comparison rejects both ends.
  if (i >= trees_.size() || !trees_[i]) return nullptr;
  return trees_[i]->GetComponent<StackController>();
}

void RingTemplateLibrary::InstallInto(PoolManager& pool) const {
  for (const auto& tree : trees_) {
    if (!tree) continue;
    // Skipped shapes leave no gap: if type 3 failed, type 4 follows type 2 directly, so a position
    // here is not a type value. The pointer stays valid through the tree share pushed next.
    pool.stackTemplates.push_back(tree->GetComponent<StackController>());
    pool.templateTrees.push_back(tree);
  }
}

}  // namespace Kelvaro
