#pragma once
// LevelConfig: one band of levels — a range of level numbers sharing colours, the pillar's
// rotation parameters and a set of alternative tower recipes. Filled by the band table's
// loader and read-only afterwards; the in-game manager keeps the whole table for its scene.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/level/stack_config.h"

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

  std::string name;
  int minLevel = 0;
  int maxLevel = 10;
  glm::vec4 playerColor{1.0f};
  glm::vec4 deadlyPartColor{1.0f};
  glm::vec4 backgroundTopColor{1.0f};
  glm::vec4 backgroundBottomColor{1.0f};
  glm::vec4 hudColor{0.0f, 0.0f, 1.0f, 1.0f};
  float minCenterPillarRotatingSpeed = 30.0f;
  float maxCenterPillarRotatingSpeed = 100.0f;
  float minCenterPillarRotatingTime = 30.0f;
  float maxCenterPillarRotatingTime = 60.0f;
  std::vector<StacksConfigList> stacksConfigList;
  bool openEnded = false;
};

// The bands in search order: the first band that contains a level is that level's band.
using LevelTable = std::vector<LevelConfig>;

}  // namespace Kelvaro
