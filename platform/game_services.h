#pragma once
// GameServices: the phone's game-services client (achievements, leaderboards) as the game
// reaches it — configure and activate once, ask whether the player is signed in, sign in,
// report achievement progress, increment an achievement, report a score, and open the
// client's own achievements and leaderboards screens. Every operation that talks to the
// service hands its outcome to a completion callback on the main thread, possibly later.
//
// One client per process, installed by whoever starts the run (--services); until one is
// installed there is none, and Get() returns nullptr: a build without a client. Every call
// and its outcome is written to the trace ("services"). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Completion = std::function<void(bool success)>;

// What the service's console knows about the game: its achievements and leaderboards, with
// the names the client's screens show. A client on a phone gets this from the console; the
// desktop client is told it at configuration.
struct AchievementInfo {
  std::string id;
  std::string name;
  std::string description;
  // 0: unlocked at once by 100 per cent of progress; otherwise unlocked once this many steps
  // have been added.
  int totalSteps = 0;
};

struct LeaderboardInfo {
  std::string id;
  std::string name;
};

struct ClientConfiguration {
  // The game asks for the default configuration: no saved games, no extra permissions or
  // scopes. Kept so a client can refuse what it does not offer.
  bool savedGames = false;
  std::vector<std::string> scopes;
  std::vector<AchievementInfo> achievements;
  std::vector<LeaderboardInfo> leaderboards;
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  // The process's client, or nullptr when there is none.
  static GameServices* Get();
  // Replaces the process's client (the runner for --services, tests with a scripted one);
  // nullptr leaves the process without one.
  static void Install(std::unique_ptr<GameServices> client);

  void Initialize(const ClientConfiguration& configuration);
  // Makes the client the application's social platform: reports go to it from now on.
  void Activate();
  bool IsAuthenticated() const;
  void Authenticate(Completion done);
  void ReportProgress(std::string_view achievementId, double percent, Completion done);
  void IncrementAchievement(std::string_view achievementId, int steps, Completion done);
  void ReportScore(int64_t score, std::string_view leaderboardId, Completion done);
  void ShowAchievementsUI();
  void ShowLeaderboardUI();

 protected:
  GameServices() = default;
  virtual void DoInitialize(const ClientConfiguration& configuration) = 0;
  virtual void DoActivate() = 0;
  virtual bool DoIsAuthenticated() const = 0;
  virtual void DoAuthenticate(Completion done) = 0;
  virtual void DoReportProgress(std::string_view achievementId, double percent, Completion done) = 0;
  virtual void DoIncrementAchievement(std::string_view achievementId, int steps, Completion done) = 0;
  virtual void DoReportScore(int64_t score, std::string_view leaderboardId, Completion done) = 0;
  virtual void DoShowAchievementsUI() = 0;
  virtual void DoShowLeaderboardUI() = 0;
};

// The trace line of a call the game drops before it reaches a client (signed out, no
// client), so a QA run shows what was not reported and why.
void TraceServicesDropped(std::string_view op, std::string_view id, std::string_view why);

}  // namespace platform
