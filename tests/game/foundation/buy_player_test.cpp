// A purchase pays, unlocks and selects in one durable write: refused purchases change
// nothing, and a kill at any moment leaves no coins paid for a ball that is not there.
#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/prefs_store.h"
#include "game/foundation/player_prefs_controller.h"
#include "tests/engine/storage/temp_folder.h"

namespace {

using Facade = PlayerPrefsController;
using engine::Prefs;

struct BalanceWatcher {
  std::vector<int> amounts;
  void Changed(int amt) { amounts.push_back(amt); }
};

TEST(BuyPlayer, PaysUnlocksAndSelectsOrChangesNothing) {
  struct Case {
    int balance, price;
    bool bought;
    int after;
  };
  for (const Case c : {Case{60, 50, true, 10}, Case{50, 50, true, 0}, Case{99, 100, false, 99},
                       Case{-5, 50, false, 0}, Case{INT_MAX, 100, true, INT_MAX - 100}}) {
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    BalanceWatcher watcher;
    Facade::OnBalanceChanged.Clear();
    Facade::OnBalanceChanged.Add<&BalanceWatcher::Changed>(&watcher);
    Facade::SetCurrency(c.balance);
    EXPECT_EQ(Facade::BuyPlayer(4, c.price), c.bought) << c.balance << " for " << c.price;
    EXPECT_EQ(Facade::GetCurrency(), c.after);
    EXPECT_EQ(Facade::IsPlayerUnlock(4), c.bought);
    EXPECT_EQ(Facade::GetPlayerType(), c.bought ? 4 : 0);
    EXPECT_EQ(watcher.amounts, c.bought ? std::vector<int>{c.price} : std::vector<int>{});
    EXPECT_EQ(Prefs::HasKey("unlocked_type_4"), c.bought) << "a refused purchase writes no key";
  }
  Facade::OnBalanceChanged.Clear();
  Prefs::Install(engine::PrefsStore::OpenInMemory());
}

// The child buys ball after ball (unlocked_type_2, 3, ...) for one coin each and reports each
// purchase only after BuyPlayer returned; the parent kills it at an arbitrary moment. In the
// store left behind every coin missing from the balance must have bought a ball, and the
// selection must be the last ball bought.
constexpr int kStartBalance = 1000000;
constexpr int kFirstIndex = 2;

class KillDuringPurchaseTest : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { Prefs::Install(engine::PrefsStore::OpenInMemory()); }
  engine::TempFolder folder_;
};

[[noreturn]] void BuyUntilKilled(const std::filesystem::path& folder, int reportFd) {
  Prefs::Install(engine::PrefsStore::Open(folder));
  Facade::SetCurrency(kStartBalance);
  for (int i = kFirstIndex; i < kStartBalance; ++i) {
    if (!Facade::BuyPlayer(i, 1)) _exit(4);
    if (write(reportFd, &i, sizeof(i)) != static_cast<ssize_t>(sizeof(i))) _exit(3);
  }
  _exit(2);
}

TEST_P(KillDuringPurchaseTest, NoCoinsArePaidForABallThatIsNotThere) {
  const int killAfter = GetParam();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    BuyUntilKilled(folder_.path(), pipeFds[1]);
  }
  close(pipeFds[1]);
  int reported = 0;
  int index = 0;
  while (reported < killAfter && read(pipeFds[0], &index, sizeof(index)) == sizeof(index)) ++reported;
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  while (read(pipeFds[0], &index, sizeof(index)) == sizeof(index)) ++reported;
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own, status " << status;

  Prefs::Install(engine::PrefsStore::Open(folder_.path()));
  const int balance = Facade::GetCurrency();
  const int paid = kStartBalance - balance;
  ASSERT_GE(paid, reported) << "every reported purchase survives";
  // One purchase may have landed after the last report: it counts if all of it is there.
  int unlocked = 0;
  while (Facade::IsPlayerUnlock(kFirstIndex + unlocked)) ++unlocked;
  EXPECT_EQ(unlocked, paid) << "each coin paid bought exactly one ball";
  EXPECT_FALSE(Facade::IsPlayerUnlock(kFirstIndex + unlocked + 1));
  if (paid > 0) {
    EXPECT_EQ(Facade::GetPlayerType(), kFirstIndex + paid - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KillDuringPurchaseTest, ::testing::Values(1, 23, 150));

}  // namespace
