#pragma once
// LevelConfig: one band of levels — a range of level numbers sharing colours, the pillar's
// rotation parameters and a set of alternative tower recipes. Filled by the band table's
// loader and read-only afterwards; the in-game manager keeps the whole table for its scene.
#include <climits>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/foundation/tunable.h"
#include "game/level/stack_config.h"

// The registry of a band's values in data/levels.json (see game/foundation/tunable.h); its
// "recipes" are read by hand. Checked across values as well: maxLevel above minLevel, and
// each minimum at most its maximum.
#define KELVARO_BAND_FIELDS(X)                                                                         \
  X(bands[], name, name, Text, {}, From(0, 200), "the designer's label of the band, for messages")     \
  X(bands[], minLevel, minLevel, Integer, 0, From(0, INT_MAX), "the band's first level")               \
  X(bands[], maxLevel, maxLevel, Integer, 10, From(0, INT_MAX),                                        \
    "the level just past the band (not part of it); left out of an open-ended band")                   \
  X(bands[], openEnded, openEnded, Switch, false, From(0, 0),                                          \
    "true: the band has no upper end (the last band)")                                                 \
  X(bands[], playerColor, playerColor, Color, glm::vec4(1.0f), From(0, 1),                             \
    "the ball's colour in the band; unused: the selected character's colour wins")                     \
  X(bands[], deadlyPartColor, deadlyPartColor, Color, glm::vec4(1.0f), From(0, 1),                     \
    "the deadly segments' colour")                                                                     \
  X(bands[], backgroundTopColor, backgroundTopColor, Color, glm::vec4(1.0f), From(0, 1),               \
    "the sky's top colour")                                                                            \
  X(bands[], backgroundBottomColor, backgroundBottomColor, Color, glm::vec4(1.0f), From(0, 1),         \
    "the sky's bottom colour")                                                                         \
  X(bands[], hudColor, hudColor, Color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), From(0, 1),                 \
    "the in-game HUD's tint")                                                                          \
  X(bands[], minCenterPillarRotatingSpeed, minCenterPillarRotatingSpeed, Number, 30.0f, From(0, 720),  \
    "lower bound of the pillar's rotation speed, degrees per second")                                  \
  X(bands[], maxCenterPillarRotatingSpeed, maxCenterPillarRotatingSpeed, Number, 100.0f, From(0, 720), \
    "upper bound of the pillar's rotation speed")                                                      \
  X(bands[], minCenterPillarRotatingTime, minCenterPillarRotatingTime, Number, 30.0f, Above(0, 600),   \
    "lower bound of the seconds between the pillar's changes of speed and direction")                  \
  X(bands[], maxCenterPillarRotatingTime, maxCenterPillarRotatingTime, Number, 60.0f, Above(0, 600),   \
    "upper bound of those seconds")

namespace Kelvaro {

class LevelTableReader;

class LevelConfig {
 public:
  // One tower recipe: ring groups, stacked in a random order when a level is built.
  struct StacksConfigList {
    std::vector<StackConfig> listStackConfig;
  };

  // The designer's label of the band, for messages; may be empty.
  const std::string& Name() const { return name; }
  // The band covers MinLevel <= level < MaxLevel. An open-ended band (the table's last) has no
  // upper bound at all: MaxLevel then reads as the largest int and still contains it.
  int MinLevel() const { return minLevel; }
  int MaxLevel() const { return maxLevel; }
  bool IsOpenEnded() const { return openEnded; }
  bool Contains(int level) const { return level >= minLevel && (openEnded || level < maxLevel); }

  // Exposed for completeness; the ball's colour comes from the selected character.
  const glm::vec4& PlayerColor() const { return playerColor; }
  const glm::vec4& DeadlyPartColor() const { return deadlyPartColor; }
  const glm::vec4& BackgroundTopColor() const { return backgroundTopColor; }
  const glm::vec4& BackgroundBottomColor() const { return backgroundBottomColor; }
  const glm::vec4& HudColor() const { return hudColor; }
  float MinCenterPillarRotatingSpeed() const { return minCenterPillarRotatingSpeed; }
  float MaxCenterPillarRotatingSpeed() const { return maxCenterPillarRotatingSpeed; }
  float MinCenterPillarRotatingTime() const { return minCenterPillarRotatingTime; }
  float MaxCenterPillarRotatingTime() const { return maxCenterPillarRotatingTime; }

  // Picks one recipe uniformly at random and returns its groups (the list itself). Every read
  // draws anew; the builder reads it once per level start. A band without recipes (the loader
  // refuses those) gives an empty list.
  const std::vector<StackConfig>& ListStackConfigElement() const;
  const std::vector<StacksConfigList>& Recipes() const { return stacksConfigList; }

 private:
  friend class LevelTableReader;  // the band table's reader, in level_table_loader.cpp

  KELVARO_BAND_FIELDS(KELVARO_TUNABLE_FIELD)
  std::vector<StacksConfigList> stacksConfigList;
};

// The registries of a band's and of a ring group's values, for the reader and the docs table.
std::span<const Tunable> BandRegistry();
std::span<const Tunable> GroupRegistry();

// The bands in search order: the first band that contains a level is that level's band.
using LevelTable = std::vector<LevelConfig>;

}  // namespace Kelvaro
