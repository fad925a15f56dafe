// The revive offer: paying 10 coins, too few coins, giving up, and its countdown, which stands
// still while the coin shop or a video is in front of it.
#include <string>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/text.h"
#include "game/foundation/event_manager.h"
#include "game/services/coin_shop.h"
#include "tests/game/screens/hud_scene.h"

namespace {

using hud_test::HudSceneTest;
using Kelvaro::IngameState;

// The tests read and write the stored balance under this key directly, so a write through it does
// not by itself tell a view that the balance changed.
constexpr std::string_view kCurrency = "currency";

class ReviveTest : public HudSceneTest {
 protected:
  // A first death with `coins` in the bank, and the offer up.
  void DieWith(int coins) {
    Begin();
    engine::Prefs::SetInt(kCurrency, coins);
    level().Revive();
    ASSERT_TRUE(RunUntil([&] { return Shown(revive()); }, 2.0f));
  }
  // The default of -1 tells a missing entry apart from a balance of 0.
  int Coins() const { return engine::Prefs::GetInt(kCurrency, -1); }
  std::string CoinText() const { return revive().coinAmtText->text(); }
  std::string CountText() const { return revive().reviveCountTxt->text(); }
  // A director without a coin shop counts as closed; the pointer is tested first so that it is
  // never followed when null.
  bool CoinShopOpen() const {
    return director().coinshop && director().coinshop->node()->activeInHierarchy();
  }
};

TEST_F(ReviveTest, TenCoinsPayForTheContinueAndPlayResumes) {
  // Ten is exactly the price, the lowest balance that can pay: 10 - 10 leaves 0.
  DieWith(10);
  EXPECT_EQ(CoinText(), "10");
  Click("Canvas/Ingame/Revive/Continue");
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(CoinText(), "0");
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Playing);
  EXPECT_TRUE(level().IsRevived());
  EXPECT_FALSE(Shown(revive()));
  EXPECT_TRUE(Shown(hud()));
  EXPECT_FALSE(CoinShopOpen());
}

TEST_F(ReviveTest, NineCoinsOpenTheCoinShopOverTheOfferAndLeaveTheBalance) {
  // One coin below the price. The run must stay in the revive state with the offer still up, so
  // the player can come back to it from the shop.
  DieWith(9);
  Click("Canvas/Ingame/Revive/Continue");
  EXPECT_EQ(Coins(), 9);
  EXPECT_TRUE(CoinShopOpen());
  EXPECT_TRUE(Shown(revive()));
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  EXPECT_FALSE(level().IsRevived());
}

TEST_F(ReviveTest, TheCoinTextFollowsTheBalanceWhileTheOfferIsUp) {
  DieWith(3);
  EXPECT_EQ(CoinText(), "3");
  // The store is changed first and the event sent after, because listeners read the balance when
  // told of it. The click then pays from the new balance: 13 - 10 = 3.
  engine::Prefs::SetInt(kCurrency, 13);
  EventManager::GetInstance()->CallCoinAmountChange();
  EXPECT_EQ(CoinText(), "13");
  Click("Canvas/Ingame/Revive/Continue");
  EXPECT_EQ(Coins(), 3);
}

TEST_F(ReviveTest, GivingUpEndsTheRunAndTheFailedViewFollows) {
  DieWith(50);
  Click("Canvas/Ingame/Revive/Close");
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(Coins(), 50);
  ASSERT_TRUE(RunUntil([&] { return Shown(end()); }, 1.0f));
  EXPECT_EQ(end().levelResultTxt->text(), "LEVEL FAILED");
  EXPECT_FALSE(Shown(revive()));
}

// Giving up with the back key in the second before the offer appears ends the run for good:
// the offer that was on its way never shows, and coins cannot bring the ended run back.
TEST_F(ReviveTest, ARunEndedBeforeTheOfferAppearsStaysEnded) {
  Begin();
  engine::Prefs::SetInt(kCurrency, 10);
  level().Revive();
  // At 0.3 s the offer is still on its way, so the back key reaches a run that is waiting to be
  // revived with no offer on screen.
  RunSeconds(0.3f);
  engine::Input::QueueBack();
  RunSeconds(0.1f);
  ASSERT_EQ(level().IngameState(), IngameState::Ingame_GameOver);
  // Long enough for the pending offer to have come up, had ending the run not cancelled it.
  RunSeconds(4.0f);
  EXPECT_TRUE(Shown(end()));
  EXPECT_FALSE(Shown(revive())) << "the offer must not replace the end view";
  // Called directly, as the hidden offer has no button to click. Ten coins would be enough, so
  // only the ended run can stand in the way of paying.
  revive().ContinueWithStars();
  EXPECT_EQ(Coins(), 10) << "nothing paid";
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_FALSE(level().IsRevived());
  // A further full countdown passes, so one started by mistake would show its effect here.
  RunSeconds(level().ReviveWaitTime() + 1.0f);
  EXPECT_TRUE(Shown(end()));
}

TEST_F(ReviveTest, TheCountdownShowsWholeSecondsAndEndsTheRunAtZero) {
  DieWith(0);
  const float wait = level().ReviveWaitTime();
  // The steps below need room: the later run of wait - 1.5 s must be positive, and the count must
  // be above 1 after the first second.
  ASSERT_GT(wait, 2.0f);
  EXPECT_EQ(CountText(), std::to_string(static_cast<int>(wait)));
  RunSeconds(1.0f);
  EXPECT_EQ(CountText(), std::to_string(static_cast<int>(wait) - 1));
  // With a wait of 5 s, the text reads "5" at first and "4" after 1 s. After 4.5 s, half a second
  // is left and it still reads "1"; at 5.1 s the run is over.
  RunSeconds(wait - 1.5f);
  EXPECT_EQ(CountText(), "1");
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  RunSeconds(0.6f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(CountText(), "1") << "the offer ends as it would turn 0, so 0 never shows before the end view";
}

TEST_F(ReviveTest, TheCountdownStandsStillWhileTheCoinShopIsOpen) {
  DieWith(9);
  const float wait = level().ReviveWaitTime();
  RunSeconds(1.0f);
  Click("Canvas/Ingame/Revive/Continue");
  ASSERT_TRUE(CoinShopOpen());
  // Both the exact time and its text are kept, since a whole-second text alone would hide a slow
  // drift.
  const float left = revive().secondsLeft();
  const std::string shown = CountText();
  // Longer than the entire wait, so a countdown still running would have ended the run by now.
  RunSeconds(wait + 5.0f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  EXPECT_EQ(revive().secondsLeft(), left);
  EXPECT_EQ(CountText(), shown);

  Click("Canvas/CoinShop/Panel/Close");
  ASSERT_FALSE(CoinShopOpen());
  EXPECT_TRUE(Shown(revive()));
  // These two steps bracket the end: 0.2 s before it the offer still stands, 0.2 s after it the
  // run is over. The countdown therefore goes on from where it stopped and does not start afresh.
  RunSeconds(left - 0.2f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  RunSeconds(0.4f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_GameOver);
}

TEST_F(ReviveTest, TheCountdownStandsStillWhileAVideoPlays) {
  DieWith(0);
  RunSeconds(1.0f);
  // The flag is set by hand, so no advertising service is needed to hold the countdown.
  revive().SetVideoShowing(true);
  const float left = revive().secondsLeft();
  RunSeconds(level().ReviveWaitTime() + 1.0f);
  EXPECT_EQ(revive().secondsLeft(), left);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  revive().SetVideoShowing(false);
  RunSeconds(1.0f);
  EXPECT_LT(revive().secondsLeft(), left);
}

TEST_F(ReviveTest, TheCountdownStandsStillWhileTheGameIsInTheBackground) {
  DieWith(0);
  RunSeconds(1.0f);
  world.SendApplicationPause(true);
  const float left = revive().secondsLeft();
  RunSeconds(level().ReviveWaitTime() + 1.0f);
  EXPECT_EQ(revive().secondsLeft(), left);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  world.SendApplicationPause(false);
  RunSeconds(1.0f);
  EXPECT_LT(revive().secondsLeft(), left);
}

TEST_F(ReviveTest, AContinueStopsTheCountdown) {
  DieWith(10);
  Click("Canvas/Ingame/Revive/Continue");
  ASSERT_EQ(level().IngameState(), IngameState::Ingame_Playing);
  // A countdown left running after the continue would end the resumed run within this time.
  RunSeconds(level().ReviveWaitTime() + 1.0f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Playing);
}

TEST_F(ReviveTest, ANoLimitWaitTimeLeavesTheOfferOpen) {
  Begin();
  // Zero means no limit. It has to be set after Begin() and before Revive(), which is why
  // DieWith() is not used.
  level().reviveWaitTime = 0.0f;
  level().Revive();
  ASSERT_TRUE(RunUntil([&] { return Shown(revive()); }, 2.0f));
  // With no limit the count is left blank, not shown as "0".
  EXPECT_EQ(CountText(), "");
  RunSeconds(10.0f);
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
}

}  // namespace
