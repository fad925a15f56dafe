// The coin shop, the character shop and the rewarded-video button as the director opens them:
// balances, the way from one shop to the other, and the video button with no video ready and
// with a video watched to the end.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/toast.h"
#include "game/screens/view_manager.h"
#include "game/services/coin_shop.h"
#include "game/services/rewarded_ad_button.h"
#include "game/services/shop_frame.h"
#include "platform/advertising.h"

namespace {

using flow_test::FlowTest;

// An advertising service whose video is always ready and ends as told.
class ScriptedAds : public platform::Advertising {
 public:
  explicit ScriptedAds(platform::ShowResult result) : result_(result) {}
  bool IsInitialized() const override { return true; }
  void Initialize(std::string_view, bool) override {}
  bool IsReady(std::string_view) const override { return true; }
  // The result is reported before Show returns, with no playing time in between. The count rises
  // first, so whoever handles the result already finds this showing included.
  void Show(std::string_view placementId) override {
    ++shows;
    NotifyFinished(placementId, result_);
  }
  int shows = 0;

 private:
  platform::ShowResult result_;
};

class ShopsTest : public FlowTest {
 protected:
  // Install is static, so a service put in by one test would outlast its fixture. Clearing it here
  // keeps one test's scripted result out of the next.
  ~ShopsTest() override { platform::Advertising::Install(nullptr); }
  ScriptedAds& InstallAds(platform::ShowResult result) {
    // The reference is taken before the move because `ads` is null afterwards. It is good only
    // while the installed service lives, which the destructor above ends.
    auto ads = std::make_unique<ScriptedAds>(result);
    ScriptedAds& ref = *ads;
    platform::Advertising::Install(std::move(ads));
    return ref;
  }
  engine::Button* VideoButton() {
    return world.Find("Canvas/CoinShop/Panel/Video")->GetComponent<engine::Button>();
  }
  // The coin shop is reached through the character shop, so both are open afterwards. The home
  // view must be up when this is called.
  void OpenCoinShop() {
    Click("Canvas/Home/Shop");
    Click("Canvas/CharacterShop/Panel/GetCoins");
    RunSeconds(0.3f);  // the card's pop-in
  }
};

TEST_F(ShopsTest, BothShopsShowTheBalance) {
  StartAtHome();
  // The balance is written before either shop opens, so both texts have to pick it up on opening.
  PlayerPrefsController::SetCurrency(37);
  OpenCoinShop();
  EXPECT_EQ(director().characterShop->coinAmt->text(), "37");
  EXPECT_EQ(director().coinshop->coinAmt->text(), "37");
}

TEST_F(ShopsTest, WithNoVideoReadyTheButtonSaysSoAndRestsUntilTheShopOpensAgain) {
  StartAtHome();
  OpenCoinShop();
  Click("Canvas/CoinShop/Panel/Video");
  EXPECT_EQ(director().toast->message(), "No Video Ads is available.");
  EXPECT_FALSE(VideoButton()->interactable());
  // Closing the coin shop leaves the character shop beneath it, whose button opens it again. That
  // second opening is what must make the video button clickable.
  Click("Canvas/CoinShop/Panel/Close");
  Click("Canvas/CharacterShop/Panel/GetCoins");
  EXPECT_TRUE(VideoButton()->interactable());
}

TEST_F(ShopsTest, AWatchedVideoInTheCoinShopPaysTenCoins) {
  StartAtHome();
  ScriptedAds& ads = InstallAds(platform::ShowResult::Finished);
  // The starting balance is read, not assumed, so the test checks the gain alone, whatever the
  // game grants at start-up.
  const int before = PlayerPrefsController::GetCurrency();
  OpenCoinShop();
  Click("Canvas/CoinShop/Panel/Video");
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(PlayerPrefsController::GetCurrency(), before + RewardedAdButton::kRewardCoins);
  // The stored balance and the text are checked apart: the shop is still open, so its text has to
  // be refreshed after the reward.
  EXPECT_EQ(director().coinshop->coinAmt->text(), std::to_string(before + RewardedAdButton::kRewardCoins));
  EXPECT_EQ(director().toast->message(), "You have received 10 coins");
}

TEST_F(ShopsTest, ASkippedVideoPaysNothingAndSaysNothing) {
  StartAtHome();
  InstallAds(platform::ShowResult::Skipped);
  const int before = PlayerPrefsController::GetCurrency();
  OpenCoinShop();
  Click("Canvas/CoinShop/Panel/Video");
  EXPECT_EQ(PlayerPrefsController::GetCurrency(), before);
  // A skipped video must not even bring up a message, unlike the cases of no video and of a
  // finished one.
  EXPECT_FALSE(director().toast->isShowing);
}

TEST_F(ShopsTest, OverTheReviveOfferTheCoinShopHidesItsVideoAndTheOffersVideoContinuesTheRun) {
  StartInLevel();
  ScriptedAds& ads = InstallAds(platform::ShowResult::Finished);
  // Three coins are below the price of a continue, so the Continue button leads to the coin shop
  // instead of paying.
  PlayerPrefsController::SetCurrency(3);
  IngameManager& level = *IngameManager::Instance();
  level.Revive();
  ASSERT_TRUE(RunUntil([&] { return Shown("Ingame/Revive"); }, 2.0f));
  RunSeconds(0.3f);
  Click("Canvas/Ingame/Revive/Continue");  // too few coins: the coin shop opens over the offer
  ASSERT_TRUE(Shown("CoinShop"));
  // The shop's own video pays coins, while the offer's video continues the run. Over the offer
  // only the latter may be reachable.
  EXPECT_FALSE(Shown("CoinShop/Panel/Video"));
  Click("Canvas/CoinShop/Panel/Close");
  Click("Canvas/Ingame/Revive/Video");
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(level.IngameState(), Kelvaro::IngameState::Ingame_Playing);
  EXPECT_TRUE(level.IsRevived());
  // An unchanged 3 rules out both outcomes at once: a reward would make it 13, and a charge would
  // lower it.
  EXPECT_EQ(PlayerPrefsController::GetCurrency(), 3) << "a continue by video pays no coins";
  EXPECT_EQ(director().toast->message(), "Congrats! Continue Game.");
}

}  // namespace
