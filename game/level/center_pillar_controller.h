#pragma once
// CenterPillarController: turns the central pillar — and with it every ring, its children —
// and the bottom stand about the vertical axis, in periods of random length and speed. On a
// static level the pillar always turns "down"; otherwise each period keeps or flips the
// direction at random. Still until the level builder calls OnSetup, then turning for the
// rest of the scene (game time, so a time scale of 0 stops it).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/level/center_pillar_data.h"

class CenterPillarController : public engine::Behaviour<CenterPillarController> {
 public:
  static constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
  static constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};

  // ---- authored ----
  // Turned by exactly the pillar's amount every frame.
  engine::Node* bottomStand = nullptr;

  void OnSetup(const Kelvaro::CenterPillarData& data);
  // Starts a new period in variable mode: keep or flip the direction, then draw the period.
  void VariableSpeed();

  bool canRotate() const { return canRotate_; }
  float rotatingSpeed() const { return rotatingSpeed_; }
  float timeLeft() const { return timeTemp_; }
  const glm::vec3& rotateDir() const { return rotateDir_; }
  const Kelvaro::CenterPillarData& centerPillarData() const { return centerPillarData_; }

  void Update() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void DrawPeriod();

  int turn_ = 1;
  Kelvaro::CenterPillarData centerPillarData_;
  bool canRotate_ = false;
  float timeTemp_ = 0.0f;
  float rotatingSpeed_ = 0.0f;
  glm::vec3 rotateDir_{0.0f};
};
