/*
 * Checks the static currency, character and vibration operations of PlayerPrefsController against
 * an in-memory store, touching raw keys beside the facade so that key names and encodings are
 * pinned as well. A watcher on OnBalanceChanged collects the amounts that debits and credits
 * report. The base fixture installs the store before any operation runs, and a derived one adds a
 * World to cover what the component does on waking, on its first frame and on destruction.
 */
#include "game/foundation/player_prefs_controller.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/storage/prefs_store.h"

namespace {

using Prefs = engine::Prefs;
using Facade = PlayerPrefsController;

// Records every OnBalanceChanged notification.
struct BalanceWatcher {
  // The amounts carry no direction: a debit of 25 records 25, just as a credit of 10 records 10.
  std::vector<int> amounts;
  void Changed(int amt) { amounts.push_back(amt); }
};

// Each case runs on a fresh, empty store: a fresh install.
class PlayerPrefsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the store that the static Prefs calls go to, so values written by an earlier case
    // are not seen.
    Prefs::Install(engine::PrefsStore::OpenInMemory());
    Facade::OnBalanceChanged.Clear();
    Facade::OnBalanceChanged.Add<&BalanceWatcher::Changed>(&watcher);
  }
  // The event is static and outlives the fixture, while the watcher bound to it does not.
  void TearDown() override { Facade::OnBalanceChanged.Clear(); }

  BalanceWatcher watcher;
};

// Saved values are found by these strings, so changing one would cut players off from what they
// have stored under the old name.
TEST_F(PlayerPrefsControllerTest, KeyConstantsNameThePersistedKeys) {
  EXPECT_EQ(PlayerPrefsKey::SAVED_LEVEL_PPK, "DURNWICK_SAVED_LEVEL");
  EXPECT_EQ(Facade::Sound_PPK, "SOUND_KEY");
  EXPECT_EQ(Facade::Music_PPK, "MUSIC_KEY");
  EXPECT_EQ(Facade::Vibration_PPK, "VIBRATION_KEY");
}

TEST_F(PlayerPrefsControllerTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(Facade::GetCurrency(), 0);
  EXPECT_EQ(Facade::GetPlayerType(), 0);
  EXPECT_TRUE(Facade::IsPlayerUnlock(0));
  EXPECT_TRUE(Facade::IsPlayerUnlock(1));
  EXPECT_FALSE(Facade::IsPlayerUnlock(2));
  EXPECT_FALSE(Facade::IsPlayerUnlock(-1));
  EXPECT_FALSE(Facade::IsVibrationOn());
  // Reading never writes a default.
  for (const char* key : {"currency", "selected_type", "unlocked_type_2", "VIBRATION_KEY"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
}

// Each setter writes exactly the key and encoding other code reads directly.
struct WriteCase {
  const char* what;
  // A plain function pointer, so the lambdas of the table cannot capture anything.
  void (*write)();
  const char* key;
  int stored;
};

class PlayerPrefsWriteTest : public PlayerPrefsControllerTest,
                             public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PlayerPrefsWriteTest, WritesItsKey) {
  GetParam().write();
  // Checked apart from the value, because a stored 0, as in the SetVibrationOff row, could not be
  // told from a default of 0.
  ASSERT_TRUE(Prefs::HasKey(GetParam().key));
  EXPECT_EQ(Prefs::GetInt(GetParam().key), GetParam().stored);
}

// The last argument turns each row's text into a test name suffix; GoogleTest wants those unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerPrefsWriteTest,
    ::testing::Values(
        WriteCase{"SetCurrency", [] { Facade::SetCurrency(42); }, "currency", 42},
        WriteCase{"SetPlayerType", [] { Facade::SetPlayerType(3); }, "selected_type", 3},
        WriteCase{"SetPlayerUnlock", [] { Facade::SetPlayerUnlock(5); }, "unlocked_type_5", 1},
        WriteCase{"SetPlayerUnlockTwoDigits", [] { Facade::SetPlayerUnlock(12); }, "unlocked_type_12", 1},
        WriteCase{"SetPlayerUnlockNegative", [] { Facade::SetPlayerUnlock(-3); }, "unlocked_type_-3", 1},
        WriteCase{"SetVibrationOff", [] { Facade::SetVibration(0); }, "VIBRATION_KEY", 0},
        WriteCase{"SetVibrationOn", [] { Facade::SetVibration(1); }, "VIBRATION_KEY", 1}),
    [](const ::testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.what); });

// The limit itself is allowed: 25 from 25 passes and leaves 0, whereas 26 from 25 is refused.
TEST_F(PlayerPrefsControllerTest, DebitOfExactlyTheBalanceLeavesZero) {
  Facade::SetCurrency(25);
  EXPECT_TRUE(Facade::DebitCurrency(25));
  EXPECT_EQ(Facade::GetCurrency(), 0);
  EXPECT_EQ(watcher.amounts, std::vector<int>{25});
}

TEST_F(PlayerPrefsControllerTest, DebitBeyondTheBalanceIsRefusedAndChangesNothing) {
  Facade::SetCurrency(25);
  EXPECT_FALSE(Facade::DebitCurrency(26));
  EXPECT_EQ(Facade::GetCurrency(), 25);
  EXPECT_TRUE(watcher.amounts.empty());
}

TEST_F(PlayerPrefsControllerTest, DebitOnAFreshInstallIsRefusedWithoutWriting) {
  EXPECT_FALSE(Facade::DebitCurrency(1));
  // A refused debit must not write the unchanged balance back, or the key would now exist with 0.
  EXPECT_FALSE(Prefs::HasKey("currency"));
  EXPECT_TRUE(watcher.amounts.empty());
}

TEST_F(PlayerPrefsControllerTest, CreditNotifiesTheAmountNotTheNewBalance) {
  Facade::SetCurrency(5);
  EXPECT_TRUE(Facade::CreditCurrency(10));
  EXPECT_EQ(Facade::GetCurrency(), 15);
  EXPECT_EQ(watcher.amounts, std::vector<int>{10});
}

TEST_F(PlayerPrefsControllerTest, CreditOnAFreshInstallStartsFromZero) {
  EXPECT_TRUE(Facade::CreditCurrency(7));
  // The default of -1 shows that 7 was really stored under the key.
  EXPECT_EQ(Prefs::GetInt("currency", -1), 7);
}

TEST_F(PlayerPrefsControllerTest, SetCurrencyDoesNotNotify) {
  // Code that shows the balance has to refresh itself after a direct set, since no event tells it.
  Facade::SetCurrency(99);
  EXPECT_TRUE(watcher.amounts.empty());
}

// A balance that wrapped past the int range would turn into a debt: it stops at the top.
TEST_F(PlayerPrefsControllerTest, CreditSaturatesAtTheIntMaximum) {
  // Room is left for 3, so the credit of 10 adds only 3. The next one finds the balance full and
  // adds 0, yet still returns true and notifies.
  Facade::SetCurrency(INT_MAX - 3);
  EXPECT_TRUE(Facade::CreditCurrency(10));
  EXPECT_EQ(Facade::GetCurrency(), INT_MAX);
  EXPECT_TRUE(Facade::CreditCurrency(INT_MAX));
  EXPECT_EQ(Facade::GetCurrency(), INT_MAX);
  // What was actually added, not what was asked for.
  EXPECT_EQ(watcher.amounts, (std::vector<int>{3, 0}));
}

// A negative debit passes the balance test and credits, as it always has; it must not
// overflow on the way.
TEST_F(PlayerPrefsControllerTest, NegativeDebitCreditsWithoutOverflow) {
  // First 5 - (-3) = 8. Then 8 - INT_MIN lies beyond the int range and stops at INT_MAX, so the
  // balance rose by INT_MAX - 8; a debit reports that gain with a minus sign, as 8 - INT_MAX.
  Facade::SetCurrency(5);
  EXPECT_TRUE(Facade::DebitCurrency(-3));
  EXPECT_EQ(Facade::GetCurrency(), 8);
  EXPECT_TRUE(Facade::DebitCurrency(INT_MIN));
  EXPECT_EQ(Facade::GetCurrency(), INT_MAX);
  EXPECT_EQ(watcher.amounts, (std::vector<int>{-3, 8 - INT_MAX}));
}

TEST_F(PlayerPrefsControllerTest, CharactersZeroAndOneAreUnlockedWhateverTheStoreSays) {
  Prefs::SetInt("unlocked_type_0", 0);
  Prefs::SetInt("unlocked_type_1", 0);
  EXPECT_TRUE(Facade::IsPlayerUnlock(0));
  EXPECT_TRUE(Facade::IsPlayerUnlock(1));
}

TEST_F(PlayerPrefsControllerTest, CharacterUnlocksOnceItsKeyHoldsNonZero) {
  EXPECT_FALSE(Facade::IsPlayerUnlock(2));
  Prefs::SetInt("unlocked_type_2", 0);
  EXPECT_FALSE(Facade::IsPlayerUnlock(2));
  Prefs::SetInt("unlocked_type_2", 1);
  EXPECT_TRUE(Facade::IsPlayerUnlock(2));
  // Any value but 0 unlocks, even a negative one, and only for the index in the key: 3 stays
  // locked.
  Prefs::SetInt("unlocked_type_7", -4);
  EXPECT_TRUE(Facade::IsPlayerUnlock(7));
  EXPECT_FALSE(Facade::IsPlayerUnlock(3));
}

TEST_F(PlayerPrefsControllerTest, NegativeIndexUsesItsSignedKey) {
  // The sign is part of the key, "unlocked_type_-3", so index 3 is a separate entry.
  Facade::SetPlayerUnlock(-3);
  EXPECT_TRUE(Facade::IsPlayerUnlock(-3));
  EXPECT_FALSE(Facade::IsPlayerUnlock(3));
}

TEST_F(PlayerPrefsControllerTest, VibrationIsOnOnlyForExactlyOne) {
  EXPECT_FALSE(Facade::IsVibrationOn());
  // Stricter than the unlock keys, where 2 or -1 would count as set.
  for (int stored : {0, 2, -1}) {
    Prefs::SetInt("VIBRATION_KEY", stored);
    EXPECT_FALSE(Facade::IsVibrationOn()) << stored;
  }
  Prefs::SetInt("VIBRATION_KEY", 1);
  EXPECT_TRUE(Facade::IsVibrationOn());
}

class PlayerPrefsFacadeTest : public PlayerPrefsControllerTest {
 protected:
  // The instance pointer is static and would carry over into the next case. The world is a member
  // and is destroyed only after this has run, so facades still in it go away with the pointer
  // already reset.
  void TearDown() override {
    PlayerPrefsControllerTest::TearDown();
    Facade::instance = nullptr;
  }
  engine::World world;
};

TEST_F(PlayerPrefsFacadeTest, StartOnAFreshInstallSwitchesVibrationOn) {
  world.CreateNode("Prefs")->AddComponent<Facade>();
  EXPECT_FALSE(Facade::IsVibrationOn());  // the default is written at Start, not before
  world.Frame(1 / 60.f);
  EXPECT_TRUE(Facade::IsVibrationOn());
}

TEST_F(PlayerPrefsFacadeTest, StartKeepsAStoredVibrationOff) {
  // Start has to tell a stored 0 from a missing key; going by the value alone, it would overrule a
  // player who had switched vibration off.
  Prefs::SetInt("VIBRATION_KEY", 0);
  world.CreateNode("Prefs")->AddComponent<Facade>();
  world.Frame(1 / 60.f);
  EXPECT_EQ(Prefs::GetInt("VIBRATION_KEY", -1), 0);
  EXPECT_FALSE(Facade::IsVibrationOn());
}

TEST_F(PlayerPrefsFacadeTest, TheLatestFacadeToWakeIsTheInstance) {
  // Registration happens within AddComponent, with no frame needed, unlike the vibration default.
  auto* first = world.CreateNode("First")->AddComponent<Facade>();
  EXPECT_EQ(Facade::instance, first);
  engine::Node* secondNode = world.CreateNode("Second");
  auto* second = secondNode->AddComponent<Facade>();
  EXPECT_EQ(Facade::instance, second);

  // Destroying a facade that is not registered leaves the registered one in place.
  world.DestroyImmediate(first->node());
  EXPECT_EQ(Facade::instance, second);
  // The registered facade clears the pointer as it goes, so no dangling instance is left.
  world.DestroyImmediate(secondNode);
  EXPECT_EQ(Facade::instance, nullptr);
}

TEST_F(PlayerPrefsFacadeTest, OperationsKeepAnsweringAfterTheFacadeIsGone) {
  engine::Node* node = world.CreateNode("Prefs");
  node->AddComponent<Facade>();
  world.Frame(1 / 60.f);
  world.DestroyImmediate(node);

  // These operations are static and work on the store, not on the component. Vibration still reads
  // as on because Start wrote it there before the node was destroyed.
  Facade::SetCurrency(3);
  EXPECT_TRUE(Facade::CreditCurrency(4));
  EXPECT_EQ(Facade::GetCurrency(), 7);
  EXPECT_TRUE(Facade::IsVibrationOn());
}

}  // namespace
