// Game services: which achievement a completed level earns, level by level around every
// threshold.
#include "game/services/google_play_script.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/services/gpgs_ids.h"

namespace {

struct AchievementCase {
  int level;
  std::optional<std::string_view> achievement;
};

class AchievementTest : public ::testing::TestWithParam<AchievementCase> {};

TEST_P(AchievementTest, EachCompletedLevelEarnsAtMostOneMilestone) {
  EXPECT_EQ(GooglePlayScript::AchievementForCompletedLevel(GetParam().level), GetParam().achievement);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AchievementTest,
    ::testing::Values(AchievementCase{1, std::nullopt}, AchievementCase{99, std::nullopt},
                      AchievementCase{100, GPGSIds::achievement_champ_player},
                      AchievementCase{499, GPGSIds::achievement_champ_player},
                      AchievementCase{500, GPGSIds::achievement_mind_blowing_player},
                      AchievementCase{799, GPGSIds::achievement_mind_blowing_player},
                      AchievementCase{800, GPGSIds::achievement_fantastic_player},
                      AchievementCase{1199, GPGSIds::achievement_fantastic_player},
                      AchievementCase{1200, GPGSIds::achievement_amazing_player},
                      AchievementCase{1201, std::nullopt}, AchievementCase{1300, std::nullopt},
                      AchievementCase{1499, std::nullopt},
                      AchievementCase{1500, GPGSIds::achievement_extraordinary_player},
                      AchievementCase{INT_MAX, GPGSIds::achievement_extraordinary_player}),
    [](const auto& c) { return "Level" + std::to_string(c.param.level); });

}  // namespace
