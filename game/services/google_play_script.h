#pragma once
// GooglePlayScript: the facade over the game-services client (achievements, leaderboard).
// When it is created it configures and activates the client and, if the player is not signed
// in, asks them to sign in. Its operations are class-wide, so callers hold no reference; the
// sign-in state is asked of the client at the moment of each call. Signed out, a report is
// dropped (never queued: a later sign-in does not send it); the show operations sign in first
// and open the client's screen whatever the sign-in's outcome. No outcome is shown to the
// player. Lives on a persistent node of the start scene.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "game/foundation/settings.h"

namespace platform {
struct ClientConfiguration;
}

class GooglePlayScript : public engine::Behaviour<GooglePlayScript>,
                         public engine::Singleton<GooglePlayScript> {
 public:
  GooglePlayScript() = default;
  // `ids`: the game's entries on the console (data/settings.json), configured at Awake.
  explicit GooglePlayScript(GPGSIds ids) : gpgsIds(std::move(ids)) {}

  // The game's entries as the console lists them, with the names the client's screens show.
  static platform::ClientConfiguration DefaultConfiguration(const GPGSIds& ids);

  GPGSIds gpgsIds;

  static bool IsSignedIn();
  // Asks the client to sign the player in; the outcome is not looked at.
  static void SignIn();
  // Signed in: reports 100 per cent progress, which unlocks the achievement.
  static void UnlockAchievement(std::string_view id);
  // Adds steps to an incremental achievement, without a sign-in check (the client answers a
  // signed-out player itself). Nothing in the game calls it.
  static void UnlockIncrementAchievement(std::string_view id, int numOfSteps);
  // Signed in: reports the score to the leaderboard.
  static void AddScoreToLeaderboard(std::string_view id, int64_t score);
  static void ShowAchievement();
  static void ShowLeaderboard();

  // A completed level's reports, under the facade's gpgsIds: its number to the leaderboard,
  // then the achievement it earns, if any. The level manager announces the completion; the
  // services pass it on. Without a facade (no start scene) there is nothing to report to.
  static void ReportCompletedLevel(int level);
  // The achievement among `ids` that completing `level` earns, if any.
  static std::optional<std::string_view> AchievementForCompletedLevel(int level, const GPGSIds& ids);

  void Awake() override;
  void OnDestroy() override;
};
