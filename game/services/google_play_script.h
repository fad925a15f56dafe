#pragma once
// GooglePlayScript: the facade over the game-services client (achievements, leaderboard).
// Its operations are class-wide. There is no client yet, so the player is never signed in and
// every report is dropped, as the game does for a signed-out player.
#include <cstdint>
#include <string_view>

class GooglePlayScript {
 public:
  static bool IsSignedIn() { return false; }
  // Unlocks the achievement if the player is signed in; otherwise nothing.
  static void UnlockAchievement(std::string_view id);
  // Reports the score if the player is signed in; otherwise nothing.
  static void AddScoreToLeaderboard(std::string_view id, int64_t score);
  // Would sign in and open the client's achievements or leaderboards screen; without a client
  // there is no screen to open, which is logged.
  static void ShowAchievement();
  static void ShowLeaderboard();
};
