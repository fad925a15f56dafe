#pragma once
// StackController: one ring of the tower — a node whose child segments lie around the pillar.
// Made by the pool from its shape's template, placed and initialised by the level builder, it
// pulses when the ball heads for it, shatters when the ball smashes it (leaving the tower and
// advancing the level's progress) and destroys itself a second later. It also answers the
// ball's questions: the height of its top face and its segment nearest to the ball.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_column.h"
#include "game/level/level_enums.h"

class StackPartController;

class StackController : public engine::Behaviour<StackController> {
 public:
  static constexpr float kPulseStepSeconds = 0.08f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kShatterScale = 0.8f;
  static constexpr float kDisposeDelaySeconds = 1.0f;
  // Segments this far from the ball or further are never "nearest".
  static constexpr float kNoSegmentDistance = 1000.0f;
  // Alternate rings scatter their deadly segments from this level on.
  static constexpr int kScatterDeadlyFromLevel = 50;

  // ---- authored (the template) ----
  Kelvaro::StackType stackType = Kelvaro::StackType::STACK_6_PARTS;
  // One segment's renderer: the ring's height reference.
  engine::MeshRenderer* stackPartMeshRender = nullptr;
  // The segments; their order gives the indices that deadly lists name.
  std::vector<StackPartController*> stackPartControls;

  Kelvaro::StackType StackType() const { return stackType; }

  // Orientation and deadly segments; `listDeadlyPartIndex` may be null (no deadly segment).
  void InitValues(float yAngle, const std::vector<int>* listDeadlyPartIndex,
                  const engine::MaterialPtr& normalPart, const engine::MaterialPtr& deadlyPart,
                  bool isAlternate);
  // A short grow-and-back pulse: this ring is the ball's next target.
  void Scale();
  // Lists the ring's segments in the pillar's render column, so the renderer skips the ring
  // whole while it is out of view. Called once the ring stands in its place on the pillar.
  void JoinColumn(engine::RenderColumn& column);
  // The box, in the ring's own space, that its segments stay inside while it stands, pulses
  // included.
  engine::Bounds StandingReach() const;
  // What StandingReach gives, known beforehand: the pool's copies of one template share it,
  // so JoinColumn need not work it out for every ring of a tall tower.
  void SetStandingReach(const engine::Bounds& reach) { knownReach_ = reach; }
  // Smashes the ring: its segments fly, it leaves the tower, and it is gone a second later.
  void ShatterAllParts();
  // The segment whose bounds centre is nearest to `ballPosition` (ties: the lower index);
  // nullptr when none is closer than kNoSegmentDistance.
  StackPartController* GetClosestStackPartController(const glm::vec3& ballPosition) const;
  // World height of the top face.
  float GetTopYAxis() const;
  // World height of the reference segment.
  float GetYSize() const;

  // The ring's place in the tower, counted from the top ring (0); the trace names rings by it.
  int towerIndex() const { return towerIndex_; }
  // The angle InitValues gave the ring, as built (not wrapped to a half turn).
  float yAngle() const { return yAngle_; }
  void SetTowerIndex(int index) { towerIndex_ = index; }
  bool isShattered() const { return shattered_; }
  // The local scale recorded on the ring's first frame.
  const glm::vec3& recordedScale() const { return scale_; }

  StackController() = default;
  StackController(const StackController&) = default;
  // Leaves the pool's and the tower's lists, awake or not: a ring destroyed before it ever
  // ran must not stay behind in them either.
  ~StackController() override;

  void Start() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Routine ScaleUp();
  engine::Routine CRDisableObject();

  glm::vec3 scale_{0.0f};
  // The scale a pulse returns to, and whether a pulse holds the ring grown from it.
  glm::vec3 pulseRest_{1.0f};
  bool pulseGrown_ = false;
  // Where the standing ring is listed for drawing; a smash takes it out (its shards fly).
  engine::RenderColumn* column_ = nullptr;
  std::optional<engine::Bounds> knownReach_;
  int columnSlice_ = -1;
  int towerIndex_ = -1;
  float yAngle_ = 0.0f;
  bool shattered_ = false;
};
