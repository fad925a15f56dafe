#pragma once
// StackData: one ring group as built for one play of a level, with its random choices made
// (the ring count). Written only through its Set… operations by the level builder and owned by
// the in-game manager for the rest of the level attempt.
#include <vector>

#include <glm/glm.hpp>

#include "game/level/level_enums.h"

namespace Kelvaro {

class StackData {
 public:
  int StackNumber() const { return stackNumber; }
  Kelvaro::StackType StackType() const { return stackType; }
  const glm::vec4& StackColor() const { return stackColor; }
  // The group's own list in the band table, shared rather than copied (nullptr: none).
  const std::vector<int>* ListIndexOfDeadlyPart() const { return listIndexOfDeadlyPart; }
  float StackAngle() const { return stackAngle; }
  float RotationChangeAmount() const { return rotationChangeAmount; }
  bool IsAlternateDeadlyPart() const { return isAlternateDeadlyPart; }

  void SetStackNumber(int value) { stackNumber = value; }
  void SetStackType(Kelvaro::StackType value) { stackType = value; }
  void SetStackColor(const glm::vec4& value) { stackColor = value; }
  void SetListIndexOfDeadlyPart(const std::vector<int>* value) { listIndexOfDeadlyPart = value; }
  void SetStackAngle(float value) { stackAngle = value; }
  void SetRotationChangeAmount(float value) { rotationChangeAmount = value; }
  void SetIsAlternateDeadlyPart(bool value) { isAlternateDeadlyPart = value; }

 private:
  int stackNumber = 0;
  Kelvaro::StackType stackType = Kelvaro::StackType::STACK_4_PARTS;
  glm::vec4 stackColor{0.0f};
  const std::vector<int>* listIndexOfDeadlyPart = nullptr;
  float stackAngle = 0.0f;
  float rotationChangeAmount = 0.0f;
  bool isAlternateDeadlyPart = false;
};

}  // namespace Kelvaro
