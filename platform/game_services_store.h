#pragma once
// GameServicesStore: what the desktop game-services client remembers between runs — whether
// the player is signed in, each achievement's steps and unlock time, and every score reported
// to each leaderboard — in its own SQLite file (services.db) in the app data folder, apart
// from the game's preferences as a real client's data is apart from the game's.
//
// As durable as the preferences: every write is its own transaction with synchronous=FULL,
// so a report survives the process being killed once the call returns. A file that cannot be
// read as this store is moved aside as services.db.corrupt-<UTC stamp> with one logged line
// and a fresh store takes its place; a folder that cannot be written leaves the store in
// memory for the run. Every value reaches SQL as a bound parameter.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class GameServicesStore {
 public:
  static constexpr const char* kFileName = "services.db";

  struct AchievementState {
    int steps = 0;
    // Seconds since the Unix epoch; empty while locked.
    std::optional<int64_t> unlockedAt;
  };
  struct ScoreEntry {
    int64_t score = 0;
    int64_t reportedAt = 0;  // seconds since the Unix epoch
  };

  // Opens (or creates) <folder>/services.db; never fails (see above).
  static std::unique_ptr<GameServicesStore> Open(const std::filesystem::path& folder);
  static std::unique_ptr<GameServicesStore> OpenInMemory();
  ~GameServicesStore();

  bool signedIn() const;
  // False (logged) when the write did not reach the disk.
  bool SetSignedIn(bool signedIn);

  AchievementState Achievement(std::string_view id) const;
  bool SaveAchievement(std::string_view id, const AchievementState& state);

  bool AddScore(std::string_view leaderboardId, int64_t score, int64_t reportedAt);
  // The best `limit` scores of a leaderboard, highest first (the earlier of equal scores first).
  std::vector<ScoreEntry> BestScores(std::string_view leaderboardId, int limit) const;

  const std::filesystem::path& file() const;  // empty in memory

  // Told after every write that reached the file (the web build copies the folder to the
  // page's lasting storage then, as it does after a preference write).
  void SetWriteObserver(std::function<void()> observer);

  struct Impl;

 private:
  explicit GameServicesStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
