// The default ball never vanishes into its tower: on every band of the game's own band table,
// whatever palette colour is drawn, the colour the ball plays with stands apart from every
// ring colour the band can stack.
#include <vector>

#include <gtest/gtest.h>

#include "game/ball/character_models.h"
#include "game/level/level_config.h"
#include "game/level/level_table_loader.h"
#include "game/scenes/game_data.h"

namespace {

TEST(BallColor, EveryDrawnColourEndsReadableOnEveryBand) {
  Kelvaro::DataError error;
  const auto data = game::LoadGameData(VORLINTZ_SOURCE_DATA_DIR, error);
  ASSERT_NE(data, nullptr) << error.Message();
  for (const Kelvaro::LevelConfig& band : *data->levels) {
    std::vector<glm::vec4> rings;
    for (const auto& recipe : band.Recipes())
      for (const Kelvaro::StackConfig& group : recipe.listStackConfig) rings.push_back(group.StackColor());
    for (const glm::vec4& drawn : CharacterModels::Palette()) {
      const glm::vec4 ball = CharacterModels::ReadableBallColor(drawn, rings);
      for (const glm::vec4& ring : rings)
        EXPECT_TRUE(CharacterModels::StandsApart(ball, ring)) << band.Name();
    }
  }
}

TEST(BallColor, AReadableDrawIsKeptAndAPinkBallOnPinkRingsGivesWay) {
  const std::vector<glm::vec4>& palette = CharacterModels::Palette();
  const glm::vec4 pink = palette[0];
  EXPECT_EQ(CharacterModels::ReadableBallColor(pink, {{0.1f, 0.1f, 0.3f, 1.0f}}), pink);
  const glm::vec4 pinkRing{1.0f, 0.44f, 0.57f, 1.0f};
  const glm::vec4 ball = CharacterModels::ReadableBallColor(pink, {pinkRing});
  EXPECT_NE(ball, pink);
  EXPECT_TRUE(CharacterModels::StandsApart(ball, pinkRing));
}

}  // namespace
