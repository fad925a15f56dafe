#pragma once
// GPGSIds: the game-services identifiers of the achievements and the leaderboard. The real
// values are issued by the Google Play console for this game; these stand in until the
// account exists and are replaced by the console's export.
#include <string_view>

struct GPGSIds {
  static constexpr std::string_view achievement_champ_player = "vorlintz_achievement_champ_player";
  static constexpr std::string_view achievement_mind_blowing_player =
      "vorlintz_achievement_mind_blowing_player";
  static constexpr std::string_view achievement_fantastic_player = "vorlintz_achievement_fantastic_player";
  static constexpr std::string_view achievement_amazing_player = "vorlintz_achievement_amazing_player";
  static constexpr std::string_view achievement_extraordinary_player =
      "vorlintz_achievement_extraordinary_player";
  static constexpr std::string_view leaderboard_highest_level = "vorlintz_leaderboard_highest_level";
};
