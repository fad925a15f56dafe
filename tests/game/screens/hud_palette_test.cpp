// The HUD's level bar stays legible on every band of the game's own band table: whatever HUD
// colour a band brings, the fill stands out from its track.
#include <gtest/gtest.h>

#include "engine/render/color_contrast.h"
#include "game/level/level_config.h"
#include "game/level/level_table_loader.h"
#include "game/scenes/game_data.h"
#include "game/screens/playing_view_controller.h"

namespace {

TEST(HudPalette, TheLevelBarFillStandsOutFromItsTrackOnEveryBand) {
  Kelvaro::DataError error;
  const auto data = game::LoadGameData(VORLINTZ_SOURCE_DATA_DIR, error);
  ASSERT_NE(data, nullptr) << error.Message();
  for (const Kelvaro::LevelConfig& band : *data->levels) {
    const glm::vec4 track = PlayingViewController::LevelBarTrackColor(band.HudColor());
    const glm::vec4 fill = PlayingViewController::LevelBarFillColor(band.HudColor());
    EXPECT_GE(engine::ContrastRatio(fill, track), PlayingViewController::kMinLevelBarContrast) << band.Name();
  }
}

TEST(HudPalette, DarkColoursKeepAWhiteFillAndLightOnesGetADarkerShadeOfTheirOwn) {
  EXPECT_EQ(PlayingViewController::LevelBarFillColor({0.2f, 0.1f, 0.4f, 1.0f}), glm::vec4(1.0f));
  const glm::vec4 cream{0.99f, 1.0f, 0.71f, 1.0f};
  const glm::vec4 fill = PlayingViewController::LevelBarFillColor(cream);
  EXPECT_LT(fill.r, cream.r);
  EXPECT_GT(fill.g, fill.b) << "still the band's yellow, only darker";
}

}  // namespace
