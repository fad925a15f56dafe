#pragma once
// StackConfig: one ring group of a tower recipe, as authored in the band table — how many
// rings, of which shape and colour, at which base angle and twist, and which of their segments
// are deadly. Filled by the band table's loader and never changed afterwards; it lives as long
// as the table that holds it (the build records of a level point into it).
#include <vector>

#include <glm/glm.hpp>

#include "game/foundation/tunable.h"
#include "game/level/level_enums.h"

// The registry of a ring group's values in data/levels.json (see game/foundation/tunable.h);
// its "stackType" and "listIndexOfDeadlyPart" are read by hand. Checked across values as well:
// minStackNumber at most maxStackNumber.
#define KELVARO_GROUP_FIELDS(X)                                                                           \
  X(bands[].recipes[][], minStackNumber, minStackNumber, Integer, 20, From(1, 200),                       \
    "the fewest rings of the group")                                                                      \
  X(bands[].recipes[][], maxStackNumber, maxStackNumber, Integer, 20, From(1, 200),                       \
    "the most rings of the group (from minStackNumber up to, not including, this; equal: exactly it)")    \
  X(bands[].recipes[][], stackColor, stackColor, Color, glm::vec4(1.0f), From(0, 1), "the rings' colour") \
  X(bands[].recipes[][], firstStackAngle, firstStackAngle, Number, 0.0f, From(-360, 360),                 \
    "base rotation of the group's rings about the pillar, degrees")                                       \
  X(bands[].recipes[][], rotationChangeAmount, rotationChangeAmount, Integer, 2, From(-90, 90),           \
    "twist: degrees of extra rotation per ring already placed in the tower")
#define KELVARO_GROUP_PUBLIC_FIELDS(X)                                                            \
  X(bands[].recipes[][], isAlternateDeadlyPart, isAlternateDeadlyPart, Switch, false, From(0, 0), \
    "true: odd rings are safe, even ones now and then deadly")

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
  KELVARO_GROUP_PUBLIC_FIELDS(KELVARO_TUNABLE_FIELD)

 private:
  friend class LevelTableReader;  // the band table's reader, in level_table_loader.cpp

  KELVARO_GROUP_FIELDS(KELVARO_TUNABLE_FIELD)
  Kelvaro::StackType stackType = Kelvaro::StackType::STACK_8_PARTS;
  std::vector<int> listIndexOfDeadlyPart;
};

}  // namespace Kelvaro
