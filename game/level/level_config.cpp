/*
 * Draws one of a band's recipes by random index and returns a reference to its groups.
 */
#include "game/level/level_config.h"

#include "engine/core/random.h"

namespace Kelvaro {

const std::vector<StackConfig>& LevelConfig::ListStackConfigElement() const {
  // Static, so that the reference returned for an empty band outlives the call.
  static const std::vector<StackConfig> kNoRecipe;
  if (stacksConfigList.empty()) return kNoRecipe;
  const int k = engine::Random::Range(0, static_cast<int>(stacksConfigList.size()));
  return stacksConfigList[static_cast<std::size_t>(k)].listStackConfig;
}

}  // namespace Kelvaro
