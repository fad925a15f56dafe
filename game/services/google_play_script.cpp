/*
 * Passes the game's level results to the platform's game-services client and opens the client's
 * screens. A completed level becomes a score and at most one achievement, both under the ids the
 * registered facade holds. Scores and unlocks are dropped with a log line unless the player is
 * signed in at that moment, while the screens go through SignInThenOpen.
 */
#include "game/services/google_play_script.h"

#include <string>

#include "engine/core/log.h"
#include "platform/game_services.h"

namespace {

// Looked up at each use and not kept; null when the run has no client, so callers test it.
platform::GameServices* Client() { return platform::GameServices::Get(); }

// The outcome of a report is the client's to deal with; the game shows nothing.
void Ignore(bool /*success*/) {}

// A report dropped for a signed-out player is traced; a build without a client has nothing
// to report to and stays quiet.
void Drop(std::string_view op, std::string_view id, std::string_view why, bool traced) {
  engine::log::Debug("game services: {} {} not reported ({})", op, id, why);
  if (traced) platform::TraceServicesDropped(op, id, why);
}

// Signs in first when needed, then opens the screen in any case: a player still signed out
// is the client's to deal with.
template <class Open>
void SignInThenOpen(Open open) {
  platform::GameServices* client = Client();
  if (!client) {
    engine::log::Info("game services: no client in this run, so no screen to open");
    return;
  }
  if (client->IsAuthenticated()) {
    open(*client);
    return;
  }
  // The answer may come after this function has returned, so `open` is captured by copy and the
  // client is looked up again instead of keeping the pointer from above.
  client->Authenticate([open](bool /*signedIn*/) {
    if (platform::GameServices* now = Client()) open(*now);
  });
}

}  // namespace

platform::ClientConfiguration GooglePlayScript::DefaultConfiguration(const GPGSIds& ids) {
  platform::ClientConfiguration c;
  c.achievements = {
      {ids.achievement_champ_player, "Champ Player", "Complete a level from 100 to 499", 0},
      {ids.achievement_mind_blowing_player, "Mind Blowing Player", "Complete a level from 500 to 799", 0},
      {ids.achievement_fantastic_player, "Fantastic Player", "Complete a level from 800 to 1199", 0},
      {ids.achievement_amazing_player, "Amazing Player", "Complete level 1200", 0},
      {ids.achievement_extraordinary_player, "Extraordinary Player", "Complete level 1500 or a later one", 0},
  };
  c.leaderboards = {{ids.leaderboard_highest_level, "Highest level"}};
  return c;
}

void GooglePlayScript::Awake() {
  // Registered before the client is looked for, so ReportCompletedLevel finds the facade and its
  // ids even in a run without a client; the reports then drop themselves.
  RegisterInstance(this);
  platform::GameServices* client = Client();
  if (!client) {
    engine::log::Info("game services: no client in this run; achievements and scores are not reported");
    return;
  }
  // The client gets its configuration before it is activated, and sign-in is asked for only after
  // both.
  client->Initialize(DefaultConfiguration(gpgsIds));
  client->Activate();
  if (!client->IsAuthenticated()) SignIn();
}

void GooglePlayScript::OnDestroy() { UnregisterInstance(this); }

bool GooglePlayScript::IsSignedIn() {
  platform::GameServices* client = Client();
  return client && client->IsAuthenticated();
}

void GooglePlayScript::SignIn() {
  if (platform::GameServices* client = Client()) client->Authenticate(&Ignore);
}

void GooglePlayScript::UnlockAchievement(std::string_view id) {
  constexpr double kUnlocked = 100.0;
  if (!IsSignedIn()) {
    // IsSignedIn is false in both cases, so the client is looked up again to tell them apart: with
    // none the drop is only logged, with a signed-out player it is also traced.
    Drop("achievement", id, Client() ? "signed-out" : "no-client", Client() != nullptr);
    return;
  }
  Client()->ReportProgress(id, kUnlocked, &Ignore);
}

void GooglePlayScript::UnlockIncrementAchievement(std::string_view id, int numOfSteps) {
  platform::GameServices* client = Client();
  if (!client) {
    Drop("increment", id, "no-client", false);
    return;
  }
  client->IncrementAchievement(id, numOfSteps, &Ignore);
}

void GooglePlayScript::AddScoreToLeaderboard(std::string_view id, int64_t score) {
  if (!IsSignedIn()) {
    Drop("score", id, Client() ? "signed-out" : "no-client", Client() != nullptr);
    return;
  }
  Client()->ReportScore(score, id, &Ignore);
}

void GooglePlayScript::ShowAchievement() {
  SignInThenOpen([](platform::GameServices& client) { client.ShowAchievementsUI(); });
}

void GooglePlayScript::ShowLeaderboard() {
  SignInThenOpen([](platform::GameServices& client) { client.ShowLeaderboardUI(); });
}

void GooglePlayScript::ReportCompletedLevel(int level) {
  const GooglePlayScript* facade = Instance();
  if (!facade) {
    engine::log::Debug("game services: no facade in this run, so level {} is not reported", level);
    return;
  }
  const GPGSIds& ids = facade->gpgsIds;
  // Sent for whatever level was completed, also for one that earns no achievement, such as 99.
  AddScoreToLeaderboard(ids.leaderboard_highest_level, int64_t{level});
  if (const auto achievement = AchievementForCompletedLevel(level, ids)) UnlockAchievement(*achievement);
}

std::optional<std::string_view> GooglePlayScript::AchievementForCompletedLevel(int level,
                                                                               const GPGSIds& ids) {
  // Lower bounds are included and upper ones are not: 499 still earns the first, 500 the second.
  // Levels below 100 and from 1201 to 1499 match no line and end at nullopt.
  if (level >= 100 && level < 500) return ids.achievement_champ_player;
  if (level >= 500 && level < 800) return ids.achievement_mind_blowing_player;
  if (level >= 800 && level < 1200) return ids.achievement_fantastic_player;
  if (level == 1200) return ids.achievement_amazing_player;
  if (level >= 1500) return ids.achievement_extraordinary_player;
  return std::nullopt;
}
