/*
 * Public calls are thin non-virtual wrappers around the Do... virtuals that a concrete client
 * implements. Sign-in and the three reports pass their completion through Traced(), so the outcome
 * reaches the trace when the client answers, just before the game's callback runs. The process's
 * client sits in one static slot that Get() and Install() share without a lock.
 */
#include "platform/game_services.h"

#include <optional>
#include <string>

#include "engine/core/trace.h"

namespace platform {
namespace {

// Built on first use, so a call during another file's static initialisation still finds a
// constructed, empty slot.
std::unique_ptr<GameServices>& Slot() {
  static std::unique_ptr<GameServices> client;
  return client;
}

// Wraps a completion so the outcome is traced when the client gives it, whenever that is.
Completion Traced(std::string op, std::string id, Completion done, std::optional<int64_t> score = {}) {
  // The lambda owns its strings, because the client may answer long after the caller's
  // string_views have expired.
  return [op = std::move(op), id = std::move(id), done = std::move(done), score](bool ok) {
    engine::TraceEvent event("services");
    event.Str("op", op);
    if (!id.empty()) event.Str("id", id);
    if (score) event.Int("score", *score);
    event.Str("outcome", ok ? "ok" : "failed");
    // Calling an empty std::function throws; this test lets a caller pass no completion, while the
    // client always receives a callable one.
    if (done) done(ok);
  };
}

}  // namespace

GameServices* GameServices::Get() { return Slot().get(); }

// The previous client is destroyed here, so pointers obtained from an earlier Get() must not be
// used afterwards.
void GameServices::Install(std::unique_ptr<GameServices> client) { Slot() = std::move(client); }

void GameServices::Initialize(const ClientConfiguration& configuration) { DoInitialize(configuration); }

void GameServices::Activate() { DoActivate(); }

bool GameServices::IsAuthenticated() const { return DoIsAuthenticated(); }

void GameServices::Authenticate(Completion done) {
  engine::TraceEvent("services").Str("op", "signin").Str("outcome", "asked");
  DoAuthenticate(Traced("signin", {}, std::move(done)));
}

void GameServices::ReportProgress(std::string_view achievementId, double percent, Completion done) {
  DoReportProgress(achievementId, percent,
                   Traced("achievement", std::string(achievementId), std::move(done)));
}

void GameServices::IncrementAchievement(std::string_view achievementId, int steps, Completion done) {
  DoIncrementAchievement(achievementId, steps,
                         Traced("increment", std::string(achievementId), std::move(done)));
}

void GameServices::ReportScore(int64_t score, std::string_view leaderboardId, Completion done) {
  DoReportScore(score, leaderboardId, Traced("score", std::string(leaderboardId), std::move(done), score));
}

void GameServices::ShowAchievementsUI() {
  engine::TraceEvent("services").Str("op", "show").Str("screen", "achievements");
  DoShowAchievementsUI();
}

void GameServices::ShowLeaderboardUI() {
  engine::TraceEvent("services").Str("op", "show").Str("screen", "leaderboards");
  DoShowLeaderboardUI();
}

void TraceServicesDropped(std::string_view op, std::string_view id, std::string_view why) {
  engine::TraceEvent event("services");
  event.Str("op", op);
  if (!id.empty()) event.Str("id", id);
  event.Str("outcome", why);
}

}  // namespace platform
