/*
 * Answers from the public flags as they stand at the moment of each call, with no activation or
 * sign-in check on reports. Calls are recorded before their completion runs, so a callback that
 * reads calls() already finds its own entry. Held sign-ins wait in held_ until AnswerSignIn() ends
 * them together.
 */
#include "platform/game_services_scripted.h"

namespace platform {

std::vector<GameServicesScripted::Call> GameServicesScripted::CallsOf(std::string_view op) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

void GameServicesScripted::AnswerSignIn(bool succeeded) {
  std::vector<Completion> held;
  // Emptied first, so a callback that signs in again while holdSignIn is set waits for the next
  // answer.
  held.swap(held_);
  // Set before the callbacks, which then see the player signed in; a failed answer does not undo
  // an earlier sign-in.
  if (succeeded) signedIn = true;
  for (Completion& done : held) done(succeeded);
}

void GameServicesScripted::DoInitialize(const ClientConfiguration&) { calls_.push_back({"initialize", {}}); }

void GameServicesScripted::DoActivate() { calls_.push_back({"activate", {}}); }

void GameServicesScripted::DoAuthenticate(Completion done) {
  calls_.push_back({"signin", {}});
  if (holdSignIn) {
    held_.push_back(std::move(done));
    return;
  }
  if (signInSucceeds) signedIn = true;
  done(signInSucceeds);
}

void GameServicesScripted::DoReportProgress(std::string_view achievementId, double percent, Completion done) {
  calls_.push_back({"achievement", std::string(achievementId), percent});
  done(reportsSucceed);
}

void GameServicesScripted::DoIncrementAchievement(std::string_view achievementId, int steps,
                                                  Completion done) {
  calls_.push_back({"increment", std::string(achievementId), 0.0, steps});
  done(reportsSucceed);
}

void GameServicesScripted::DoReportScore(int64_t score, std::string_view leaderboardId, Completion done) {
  calls_.push_back({"score", std::string(leaderboardId), 0.0, score});
  done(reportsSucceed);
}

void GameServicesScripted::DoShowAchievementsUI() { calls_.push_back({"show-achievements", {}}); }

void GameServicesScripted::DoShowLeaderboardUI() { calls_.push_back({"show-leaderboards", {}}); }

}  // namespace platform
