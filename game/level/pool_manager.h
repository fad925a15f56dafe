#pragma once
// PoolManager: hands out rings by shape for the in-game scene. It keeps every ring it has made
// and gives out an inactive one of the wanted shape when it has one, otherwise it copies the
// shape's template. One per in-game scene (a scene singleton); the list only grows, except
// that a ring destroyed after its smash leaves it.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/singleton.h"
#include "engine/render/bounds.h"
#include "game/level/level_enums.h"

class StackController;

class PoolManager : public engine::Behaviour<PoolManager>, public engine::Singleton<PoolManager> {
 public:
  // ---- authored ----
  // One ring template per shape (a template's shape is its StackType); the first listed wins.
  std::vector<StackController*> stackTemplates;
  // Keeps the detached template trees alive for as long as this pool may copy them.
  std::vector<std::shared_ptr<const engine::Node>> templateTrees;

  // A ring of the wanted shape, inactive, made a member of the pool; nullptr (with a logged
  // error naming the shape) when no template has that shape.
  StackController* GetStackController(Kelvaro::StackType stackType);
  bool HasTemplate(Kelvaro::StackType stackType) const;

  // Every ring this pool has made and that still exists, in the order made.
  const std::vector<StackController*>& listStackControl() const { return listStackControl_; }
  // Called by a ring as it is destroyed: it is never handed out again.
  void Forget(StackController* ring);

  void Awake() override;
  void OnDestroy() override;

 private:
  const StackController* TemplateOf(Kelvaro::StackType stackType) const;

  std::vector<StackController*> listStackControl_;
  // Each shape's standing reach, worked out on its first copy (see StackController).
  std::vector<std::pair<Kelvaro::StackType, engine::Bounds>> reaches_;
};
