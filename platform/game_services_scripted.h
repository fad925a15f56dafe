#pragma once
// GameServicesScripted: a game-services client for tests. It records every call in order,
// answers a sign-in as the test scripted it (at once, or held until the test answers), and
// remembers what it was told, so a test can say what reached the service and when.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace platform {

class GameServicesScripted : public GameServices {
 public:
  struct Call {
    std::string op;  // initialize, activate, signin, achievement, increment, score, show-achievements,
                     // show-leaderboards
    std::string id;
    double percent = 0.0;
    int64_t value = 0;  // the score or the steps
  };

  bool signedIn = false;
  // How the next sign-in ends; with holdSignIn the completion waits for AnswerSignIn().
  bool signInSucceeds = true;
  bool holdSignIn = false;
  // How reports end.
  bool reportsSucceed = true;

  const std::vector<Call>& calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<Call> CallsOf(std::string_view op) const;
  // Ends every held sign-in.
  void AnswerSignIn(bool succeeded);
  size_t heldSignIns() const { return held_.size(); }

 protected:
  void DoInitialize(const ClientConfiguration& configuration) override;
  void DoActivate() override;
  bool DoIsAuthenticated() const override { return signedIn; }
  void DoAuthenticate(Completion done) override;
  void DoReportProgress(std::string_view achievementId, double percent, Completion done) override;
  void DoIncrementAchievement(std::string_view achievementId, int steps, Completion done) override;
  void DoReportScore(int64_t score, std::string_view leaderboardId, Completion done) override;
  void DoShowAchievementsUI() override;
  void DoShowLeaderboardUI() override;

 private:
  std::vector<Call> calls_;
  std::vector<Completion> held_;
};

}  // namespace platform
