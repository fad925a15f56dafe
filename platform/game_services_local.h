#pragma once
// GameServicesLocal: the desktop's game-services client. It acts like the phone's service
// without a network: a sign-in sheet over the game ("Sign in" / "Cancel") whose answer it
// remembers across runs as a real client remembers its account; its own achievements screen
// (every achievement, locked or unlocked, with the date of each unlock, and the steps of
// incremental ones) and leaderboards screen (each leaderboard's best score and a table of
// the best results with their dates). Everything it is told is kept in a GameServicesStore.
//
// Sheets are drawn through SystemSheets; where no layer is attached (a run without the
// game's interface) a sign-in cannot be asked for and fails, and the screens open nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/game_services.h"
#include "platform/game_services_store.h"

namespace engine {
class Node;
}

namespace platform {

class GameServicesLocal : public GameServices {
 public:
  // Signed-out: the player never signs in (a phone without an account, or one who always
  // declines); sign-in fails at once and no sheet is shown.
  enum class Mode { Normal, SignedOut };

  static constexpr const char* kSignInSheet = "ServicesSignIn";
  static constexpr const char* kAchievementsSheet = "ServicesAchievements";
  static constexpr const char* kLeaderboardsSheet = "ServicesLeaderboards";
  // Rows of each leaderboard's table.
  static constexpr int kTableRows = 8;

  using Clock = std::function<int64_t()>;  // seconds since the Unix epoch

  explicit GameServicesLocal(std::unique_ptr<GameServicesStore> store, Mode mode = Mode::Normal,
                             Clock clock = {});
  ~GameServicesLocal() override;

  const GameServicesStore& store() const { return *store_; }
  // Answers every sign-in waiting for the sheet, as its buttons do.
  void AnswerSignIn(bool signIn);

 protected:
  void DoInitialize(const ClientConfiguration& configuration) override;
  void DoActivate() override;
  bool DoIsAuthenticated() const override;
  void DoAuthenticate(Completion done) override;
  void DoReportProgress(std::string_view achievementId, double percent, Completion done) override;
  void DoIncrementAchievement(std::string_view achievementId, int steps, Completion done) override;
  void DoReportScore(int64_t score, std::string_view leaderboardId, Completion done) override;
  void DoShowAchievementsUI() override;
  void DoShowLeaderboardUI() override;

 private:
  const AchievementInfo* FindAchievement(std::string_view id) const;
  const LeaderboardInfo* FindLeaderboard(std::string_view id) const;
  bool Ready(const char* what, std::string_view id) const;
  bool Save(std::string_view id, const AchievementInfo& info, GameServicesStore::AchievementState state);
  void OpenSignInSheet();
  engine::Node* OpenScreen(const char* sheet, const char* title, float height);

  std::unique_ptr<GameServicesStore> store_;
  Mode mode_;
  Clock clock_;
  ClientConfiguration configuration_;
  bool active_ = false;
  std::vector<Completion> waitingForSignIn_;
};

}  // namespace platform
