#pragma once
// StackConfig: one ring group of a tower recipe, as authored in the band table — how many
// rings, of which shape and colour, at which base angle and twist, and which of their segments
// are deadly. Filled by the band table's loader and never changed afterwards; it lives as long
// as the table that holds it (the build records of a level point into it).
#include <vector>

#include <glm/glm.hpp>

#include "game/level/level_enums.h"

namespace Kelvaro {

class LevelTableReader;

class StackConfig {
 public:
  // Lower bound (inclusive) of the number of rings in the group.
  int MinStackNumber() const { return minStackNumber; }
  // Upper bound (exclusive); equal bounds give exactly that number.
  int MaxStackNumber() const { return maxStackNumber; }
  Kelvaro::StackType StackType() const { return stackType; }
  const glm::vec4& StackColor() const { return stackColor; }
  float FirstStackAngle() const { return firstStackAngle; }
  // Degrees of extra rotation per ring already placed in the tower.
  int RotationChangeAmount() const { return rotationChangeAmount; }
  // Deadly segment indices, in the ring's segment order from 0.
  const std::vector<int>& ListIndexOfDeadlyPart() const { return listIndexOfDeadlyPart; }

  // Alternate mode: odd rings of the group are safe, even ones deadly now and then, and from
  // level 50 on the deadly segments land at random positions.
  bool isAlternateDeadlyPart = false;

 private:
  friend class LevelTableReader;  // the band table's reader, in level_table_loader.cpp

  int minStackNumber = 20;
  int maxStackNumber = 20;
  Kelvaro::StackType stackType = Kelvaro::StackType::STACK_8_PARTS;
  glm::vec4 stackColor{1.0f};
  float firstStackAngle = 0.0f;
  int rotationChangeAmount = 2;
  std::vector<int> listIndexOfDeadlyPart;
};

}  // namespace Kelvaro
