#include "game/level/stack_controller.h"

#include <algorithm>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/effects/effect_manager.h"
#include "game/level/ingame_manager.h"
#include "game/level/pool_manager.h"
#include "game/level/stack_part_controller.h"

namespace {

bool Lists(const std::vector<int>* list, int i) {
  return list && std::find(list->begin(), list->end(), i) != list->end();
}

}  // namespace

void StackController::Start() {
  // After the builder has parented the ring to the pillar: this is the scale a smash shrinks.
  scale_ = node()->localScale();
}

StackController::~StackController() {
  // The pool and the tower keep plain lists; a destroyed ring must vanish from both.
  if (PoolManager* pool = PoolManager::Instance()) pool->Forget(this);
  if (IngameManager* manager = IngameManager::Instance()) {
    auto& stacks = manager->stacks;
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
  }
}

void StackController::RemapReferences(const engine::Remap& remap) {
  if (stackPartMeshRender) stackPartMeshRender = remap(stackPartMeshRender);
  for (StackPartController*& part : stackPartControls) part = remap(part);
}

void StackController::InitValues(float yAngle, const std::vector<int>* listDeadlyPartIndex,
                                 const engine::MaterialPtr& normalPart, const engine::MaterialPtr& deadlyPart,
                                 bool isAlternate) {
  const int n = static_cast<int>(stackPartControls.size());
  const IngameManager* manager = IngameManager::Instance();
  const int level = manager ? manager->CurrentLevel() : 0;

  const auto paint = [&](StackPartController* part, bool deadly) {
    if (!part) return;
    part->SetDeadlyPart(deadly);
    part->SetMaterial(deadly ? deadlyPart : normalPart);
  };

  if (isAlternate && level >= kScatterDeadlyFromLevel) {
    // As many deadly segments as the list names below n, at random places on the ring.
    std::vector<int> candidates(static_cast<std::size_t>(n));
    std::iota(candidates.begin(), candidates.end(), 0);
    for (int i = 0; i < n; ++i) {
      const int k = engine::Random::Range(0, static_cast<int>(candidates.size()));
      const int s = candidates[static_cast<std::size_t>(k)];
      paint(stackPartControls[static_cast<std::size_t>(s)], Lists(listDeadlyPartIndex, i));
      candidates.erase(candidates.begin() + k);
    }
  } else {
    // Every segment is set, so a reused ring carries nothing over.
    for (int i = 0; i < n; ++i)
      paint(stackPartControls[static_cast<std::size_t>(i)], Lists(listDeadlyPartIndex, i));
  }
  yAngle_ = yAngle;
  node()->SetEulerAngles(glm::vec3(0.0f, yAngle, 0.0f));
}

void StackController::Scale() { StartRoutine(ScaleUp()); }

engine::Bounds StackController::StandingReach() const {
  engine::Bounds reach;
  for (const StackPartController* part : stackPartControls) {
    const engine::MeshRenderer* r = part ? part->meshRenderer : nullptr;
    if (!r || !r->mesh()) continue;
    const engine::Node* n = part->node();
    glm::mat4 toRing = glm::mat4_cast(n->localRotation()) * glm::scale(glm::mat4(1.0f), n->localScale());
    toRing[3] = glm::vec4(n->localPosition(), 1.0f);
    if (n->parent() != node()) toRing = node()->worldToLocal() * n->localToWorld();
    reach.Encapsulate(r->mesh()->bounds().Transformed(toRing));
  }
  if (reach.isEmpty()) return reach;
  // A pulse grows the ring about its centre.
  reach.Encapsulate(engine::Bounds::FromMinMax(reach.min * kPulseScale, reach.max * kPulseScale));
  return reach;
}

void StackController::JoinColumn(engine::RenderColumn& column) {
  if (column_) return;
  const int slice = column.AddSlice(*node(), knownReach_ ? *knownReach_ : StandingReach());
  if (slice < 0) return;
  column_ = &column;
  columnSlice_ = slice;
  for (StackPartController* part : stackPartControls)
    if (part && part->meshRenderer) column.Add(slice, *part->meshRenderer);
}

engine::Routine StackController::ScaleUp() {
  co_await engine::WaitSeconds{kPulseStepSeconds};
  // A pulse that starts while another still holds the ring grown takes the other's rest scale:
  // recording the grown one would leave the ring 1.2 times its size once both had ended.
  const glm::vec3 now = node()->localScale();
  if (!(pulseGrown_ && now == pulseRest_ * kPulseScale)) pulseRest_ = now;
  pulseGrown_ = true;
  node()->SetLocalScale(pulseRest_ * kPulseScale);
  co_await engine::WaitSeconds{kPulseStepSeconds};
  node()->SetLocalScale(pulseRest_);
  pulseGrown_ = false;
}

void StackController::ShatterAllParts() {
  if (shattered_) {
    engine::log::Warn("ring '{}' was smashed twice; the second smash does nothing", node()->path());
    return;
  }
  shattered_ = true;
  // The shards leave the ring's box: from now on each is culled on its own.
  if (column_) column_->Release(columnSlice_);
  column_ = nullptr;
  // An interrupted pulse must not set the scale back afterwards.
  StopAllRoutines();
  node()->SetLocalScale(scale_ * kShatterScale);
  engine::TraceEvent("smash").Int("ring", towerIndex_).Num("y", static_cast<double>(node()->position().y));
  if (IngameManager* manager = IngameManager::Instance()) {
    auto& stacks = manager->stacks;
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
    manager->UpdateCurrentBrokenStack();
  }
  for (StackPartController* part : stackPartControls)
    if (part) part->Shatter();
  StartRoutine(CRDisableObject());
}

engine::Routine StackController::CRDisableObject() {
  // Splash decals ride on rings; detach them all before this one goes, or they go with it.
  if (EffectManager* effects = EffectManager::Instance()) effects->DisableSplashTexture();
  co_await engine::WaitSeconds{kDisposeDelaySeconds};
  world()->Destroy(node());
}

StackPartController* StackController::GetClosestStackPartController(const glm::vec3& ballPosition) const {
  float best = kNoSegmentDistance;
  StackPartController* chosen = nullptr;
  for (StackPartController* part : stackPartControls) {
    if (!part) continue;
    const float d = glm::distance(part->GetCenterMeshPosition(), ballPosition);
    if (d < best) {
      chosen = part;
      best = d;
    }
  }
  return chosen;
}

float StackController::GetTopYAxis() const { return node()->position().y + GetYSize() * 0.5f; }

float StackController::GetYSize() const {
  if (!stackPartMeshRender) {
    engine::log::Error("ring '{}' has no reference segment to measure", node()->path());
    return 0.0f;
  }
  return stackPartMeshRender->bounds().size().y;
}
