// Rewarded videos through the whole game: the coin shop and the revive offer with the desktop
// video network, the rewards each outcome brings, and the faults phone networks are known
// for, none of which may pay twice or lose a reward.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/revive_view_controller.h"
#include "game/screens/toast.h"
#include "game/screens/view_manager.h"
#include "game/services/coin_shop.h"
#include "game/services/rewarded_ad_button.h"
#include "platform/advertising_desktop.h"
#include "tests/game/screens/flow_fixture.h"

namespace {

using flow_test::FlowTest;
using Kelvaro::IngameState;
using platform::AdsMode;
using platform::ShowResult;

// Short enough to play videos through in a test, yet in the order load, close control, end. The
// waits below are mostly written as these values plus or minus a margin, so they follow a change
// made here.
constexpr platform::AdsTiming kShort{.loadSeconds = 0.3f, .spotSeconds = 2.0f, .closeAfterSeconds = 0.5f};
constexpr const char* kCoinVideo = "Canvas/CoinShop/Panel/Video";
constexpr const char* kReviveVideo = "Canvas/Ingame/Revive/Video";

// A network with the faults of real ones: it reports each show `reports` times, the first
// after `otherPlacement` got a report of its own.
class FaultyAds : public platform::Advertising {
 public:
  bool IsInitialized() const override { return true; }
  void Initialize(std::string_view, bool) override {}
  bool IsReady(std::string_view) const override { return true; }
  // Every report is made before Show returns, so the tests using this network can check coins
  // straight after the click. With reports = 2 the placement is notified twice in a row; with
  // reports = 0 only otherPlacement is heard of.
  void Show(std::string_view placementId) override {
    ++shows;
    if (!otherPlacement.empty()) NotifyFinished(otherPlacement, ShowResult::Finished);
    for (int i = 0; i < reports; ++i) NotifyFinished(placementId, ShowResult::Finished);
  }
  int reports = 1;
  // Empty means that no report for a foreign placement is made.
  std::string otherPlacement;
  int shows = 0;
};

class RewardedVideoTest : public FlowTest {
 protected:
  // Runs before the members of the base fixture are destroyed, so the network is removed while the
  // game still exists and the next test starts without it.
  ~RewardedVideoTest() override { platform::Advertising::Install(nullptr); }

  void UseNetwork(AdsMode mode) {
    platform::Advertising::Install(std::make_unique<platform::AdvertisingDesktop>(mode, kShort));
  }
  FaultyAds& UseFaulty() {
    auto ads = std::make_unique<FaultyAds>();
    // Moving a unique_ptr does not move the object it owns, so the reference stays good for as
    // long as this network remains installed.
    FaultyAds& ref = *ads;
    platform::Advertising::Install(std::move(ads));
    return ref;
  }
  // `coins` < 0 keeps the first-run balance.
  void OpenCoinShopAtHome(AdsMode mode, int coins = -1) {
    UseNetwork(mode);
    StartAtHome();
    if (coins >= 0) PlayerPrefsController::SetCurrency(coins);
    Click("Canvas/Home/Shop");
    Click("Canvas/CharacterShop/Panel/GetCoins");
    RunSeconds(kShort.loadSeconds + 0.3f);  // the card's pop-in, and the video's load
  }
  void ReviveOfferWith(AdsMode mode, int coins) {
    UseNetwork(mode);
    StartInLevel();
    PlayerPrefsController::SetCurrency(coins);
    IngameManager::Instance()->Revive();
    // ASSERT_TRUE returns from this helper only, and it is why the helper returns void; the test
    // that called it carries on after a failure.
    ASSERT_TRUE(RunUntil([&] { return Shown("Ingame/Revive"); }, 2.0f));
    RunSeconds(0.3f);
  }
  // Plays whatever video is up to its end (or its own close).
  void WatchToTheEnd() { RunSeconds(kShort.spotSeconds + 0.2f); }
  bool VideoUp() {
    const engine::Node* v = world.Find("AdPlayer/Video");
    // A node that does not exist and one that is switched off, itself or through a parent, both
    // count as no video.
    return v && v->activeInHierarchy();
  }
  IngameManager& level() { return *IngameManager::Instance(); }
  int Coins() { return PlayerPrefsController::GetCurrency(); }
  bool Toasting() { return director().toast->isShowing; }
  std::string Toasted() { return std::string(director().toast->message()); }
  // Gives the component itself, so a test can press it even while a video or a closed panel would
  // stop a click by path. The path must lead to an existing node.
  RewardedAdButton* Button(const char* path) { return world.Find(path)->GetComponent<RewardedAdButton>(); }
};

// The design's rules for each place and outcome.
struct RewardCase {
  const char* name;
  bool onRevive;  // else the coin shop on the home screen
  AdsMode mode;
  int coinsGained;
  const char* toast;  // nullptr: no message at all
};

class RewardRulesTest : public RewardedVideoTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardRulesTest, EachOutcomeBringsItsRewardAndNothingElse) {
  const RewardCase& c = GetParam();
  // Not zero, so coins taken away would show as well as coins added: a finished shop video leads
  // from 3 to 13.
  constexpr int kStart = 3;
  if (c.onRevive) {
    ReviveOfferWith(c.mode, kStart);
  } else {
    OpenCoinShopAtHome(c.mode, kStart);
  }
  Click(c.onRevive ? kReviveVideo : kCoinVideo);
  // A failing network need not bring up a video at all, so only the other modes require one.
  EXPECT_TRUE(VideoUp() || c.mode == AdsMode::Fail);
  WatchToTheEnd();
  EXPECT_FALSE(VideoUp());
  EXPECT_EQ(Coins(), kStart + c.coinsGained);
  if (c.toast) {
    EXPECT_EQ(Toasted(), c.toast);
  } else {
    EXPECT_FALSE(Toasting()) << Toasted();
  }
  if (c.onRevive) {
    // Of the three modes in the table only a finished video continues the run; after a skip or a
    // failure the offer is still there.
    const bool continued = c.mode == AdsMode::Finish;
    EXPECT_EQ(level().IngameState(), continued ? IngameState::Ingame_Playing : IngameState::Ingame_Revive);
    EXPECT_EQ(level().IsRevived(), continued);
  } else {
    // The shop's own text is checked besides the stored balance, because a correct credit could
    // still leave an old number on the screen.
    EXPECT_EQ(director().coinshop->coinAmt->text(), std::to_string(kStart + c.coinsGained));
  }
}

// Two places with three outcomes each. The finished revive gains 0 coins because its reward is the
// continue, and the two unrewarded outcomes expect silence rather than a message.
INSTANTIATE_TEST_SUITE_P(Cases, RewardRulesTest,
                         ::testing::Values(RewardCase{"CoinShopFinished", false, AdsMode::Finish, 10,
                                                      "You have received 10 coins"},
                                           RewardCase{"CoinShopSkipped", false, AdsMode::Skip, 0, nullptr},
                                           RewardCase{"CoinShopFailed", false, AdsMode::Fail, 0, nullptr},
                                           RewardCase{"ReviveFinishedContinuesWithoutCoins", true,
                                                      AdsMode::Finish, 0, "Congrats! Continue Game."},
                                           RewardCase{"ReviveSkipped", true, AdsMode::Skip, 0, nullptr},
                                           RewardCase{"ReviveFailed", true, AdsMode::Fail, 0, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RewardedVideoTest, TheReviveCountdownAndTheBackKeyWaitWhileTheVideoPlays) {
  ReviveOfferWith(AdsMode::House, 0);
  auto* revive = world.Find("Canvas/Ingame/Revive")->GetComponent<ReviveViewController>();
  Click(kReviveVideo);
  // Read once the video has been asked for, as the value that must still stand when it is over.
  const float left = revive->secondsLeft();
  for (int i = 0; i < 5; ++i) Back();  // before the close control: nothing, and the run goes on
  EXPECT_TRUE(VideoUp());
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Revive);
  // As long as the whole offer, so a countdown that kept running behind the video would have used
  // up its time by now.
  RunSeconds(level().ReviveWaitTime());
  EXPECT_FALSE(VideoUp()) << "played to the end";
  // Compared exactly, since a countdown that stands still is not changed even by a rounding error.
  EXPECT_EQ(revive->secondsLeft(), left) << "no time went off the offer while the video played";
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(Toasted(), "Congrats! Continue Game.");
}

// Taps and back presses while the video loads, plays and closes: one video, one reward.
TEST_F(RewardedVideoTest, HammeringGivesOneVideoAndOneReward) {
  UseNetwork(AdsMode::House);
  StartAtHome();
  Click("Canvas/Home/Shop");
  Click("Canvas/CharacterShop/Panel/GetCoins");
  const int before = Coins();
  // Fetched once and pressed directly below, because a click by path would be stopped by whatever
  // covers the button.
  RewardedAdButton* button = Button(kCoinVideo);
  button->Click();  // still loading
  EXPECT_EQ(Toasted(), "No Video Ads is available.");
  // Closing and reopening the shop while the video loads must not lose it: after the load time the
  // next click finds it ready.
  Click("Canvas/CoinShop/Panel/Close");
  RunSeconds(kShort.loadSeconds);
  Click("Canvas/CharacterShop/Panel/GetCoins");
  Click(kCoinVideo);
  // All twenty presses come before the close control appears at 0.5 seconds, so they may neither
  // start a second video nor end this one.
  for (int i = 0; i < 10; ++i) {
    button->Click();
    Back();
  }
  RunSeconds(kShort.closeAfterSeconds);
  engine::Node* close = world.Find("AdPlayer/Video/Screen/Close");
  ASSERT_TRUE(close->activeInHierarchy());
  engine::Input::QueueBack();
  Frames(1);  // skipped by the back key
  // The video has just closed and the next one is not loaded, so this press must not start
  // anything.
  button->Click();
  Back();
  ASSERT_FALSE(VideoUp());
  EXPECT_EQ(Coins(), before) << "a skipped video pays nothing";
  EXPECT_FALSE(Shown("CoinShop")) << "the press after the one that closed the video is the shop's again";

  // 0.3 + 0.1 = 0.4 seconds, enough for the next video to load before the shop is opened again.
  RunSeconds(kShort.loadSeconds + 0.1f);
  Click("Canvas/CharacterShop/Panel/GetCoins");
  RunSeconds(0.3f);
  Click(kCoinVideo);
  for (int i = 0; i < 10; ++i) button->Click();
  WatchToTheEnd();
  button->Click();  // the next video is still loading: no second show
  // Measured from the balance at the very start, so it covers the skipped video and all presses:
  // one reward in total.
  EXPECT_EQ(Coins(), before + RewardedAdButton::kRewardCoins);
}

// ---- the faults of phone networks, each a case ----

TEST_F(RewardedVideoTest, FaultDoubleReportPaysOnce) {
  StartAtHome();
  // Replaces the network after the start but before the shop opens, so the shop's button meets the
  // faulty one.
  FaultyAds& ads = UseFaulty();
  ads.reports = 2;
  Click("Canvas/Home/Shop");
  Click("Canvas/CharacterShop/Panel/GetCoins");
  const int before = Coins();
  Click(kCoinVideo);
  EXPECT_EQ(ads.shows, 1);
  // Both reports have arrived by now, as this network makes them inside the click; the second must
  // find nothing left to pay.
  EXPECT_EQ(Coins(), before + RewardedAdButton::kRewardCoins);
}

TEST_F(RewardedVideoTest, FaultBackgroundMidVideoStillPaysOnceWhenItFinishes) {
  OpenCoinShopAtHome(AdsMode::House);
  const int before = Coins();
  Click(kCoinVideo);
  RunSeconds(0.5f);
  world.SendApplicationPause(true);
  // 4 seconds in the background, twice the video's length, so a clock that went on during the
  // pause would have finished and paid.
  RunSeconds(kShort.spotSeconds * 2.0f);
  EXPECT_EQ(Coins(), before) << "a video held in the background has not finished";
  world.SendApplicationPause(false);
  WatchToTheEnd();
  // Leaving and returning once more after the end must not bring the same reward a second time.
  world.SendApplicationPause(true);
  world.SendApplicationPause(false);
  RunSeconds(1.0f);
  EXPECT_EQ(Coins(), before + RewardedAdButton::kRewardCoins);
}

TEST_F(RewardedVideoTest, FaultSecondVideoPaysToo) {
  OpenCoinShopAtHome(AdsMode::Finish);
  const int before = Coins();
  for (int n = 1; n <= 2; ++n) {
    Click(kCoinVideo);
    WatchToTheEnd();
    // The gain grows with n: one reward after the first video and two after the second, so a guard
    // against double payment may not block a later video.
    EXPECT_EQ(Coins(), before + n * RewardedAdButton::kRewardCoins);
    // The next video needs its own load time, or the second click would come too early.
    RunSeconds(kShort.loadSeconds + 0.1f);
  }
}

TEST_F(RewardedVideoTest, FaultEarlyFinishNothingIsPaidBeforeTheEnd) {
  OpenCoinShopAtHome(AdsMode::House);
  const int before = Coins();
  Click(kCoinVideo);
  // Stops at 1.8 of 2.0 seconds; the 0.3 seconds run further down then lead past the end, to 2.1.
  RunSeconds(kShort.spotSeconds - 0.2f);
  EXPECT_TRUE(VideoUp());
  EXPECT_EQ(Coins(), before);
  RunSeconds(0.3f);
  EXPECT_EQ(Coins(), before + RewardedAdButton::kRewardCoins);
}

TEST_F(RewardedVideoTest, FaultTwoButtonsOnlyTheOneThatAskedIsRewarded) {
  ReviveOfferWith(AdsMode::Finish, 3);
  // A second, coin-paying button enabled beside the offer's.
  engine::Node* extra = world.Find("Canvas")->AddChild("ExtraVideo");
  // This button is live while the offer's video plays, so it is there to hear the finish. A reward
  // given to every listener would raise the balance above 3.
  extra->AddComponent<RewardedAdButton>()->rewardtype = RewardedAdButton::RewardType::Coins;
  Click(kReviveVideo);
  WatchToTheEnd();
  EXPECT_EQ(level().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(Coins(), 3) << "the continue only: no coins from the other button";
}

TEST_F(RewardedVideoTest, AFinishedVideoOfAnotherPlacementPaysNothing) {
  StartAtHome();
  FaultyAds& ads = UseFaulty();
  ads.otherPlacement = "interstitial";
  // The only report left is a finish for the other placement, which arrives while the shop's
  // button is waiting for its own.
  ads.reports = 0;
  Click("Canvas/Home/Shop");
  Click("Canvas/CharacterShop/Panel/GetCoins");
  const int before = Coins();
  Click(kCoinVideo);
  EXPECT_EQ(Coins(), before);
  EXPECT_FALSE(Toasting());
}

TEST_F(RewardedVideoTest, TheCreditIsOnDiskWhenTheToastShows) {
  // The process id keeps test processes that run side by side out of one another's folder, and
  // removing the folder first clears what a killed run with the same id left.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vorlintz-reward-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  // Installed before the game starts, so that its balance is kept in this folder from the
  // beginning.
  engine::Prefs::Install(engine::PrefsStore::Open(folder));
  OpenCoinShopAtHome(AdsMode::Finish);
  const int before = Coins();
  Click(kCoinVideo);
  // Returns as soon as the toast is seen, so a save that came only some time later would be missed
  // by the check below. That check opens a second store on the folder and reads the files, not the
  // running game's memory; its default of -1 shows a missing key.
  ASSERT_TRUE(RunUntil([&] { return Toasting(); }, kShort.spotSeconds + 1.0f));
  // What a process killed at this moment would find on its next start.
  EXPECT_EQ(engine::PrefsStore::Open(folder)->GetInt("currency", -1),
            before + RewardedAdButton::kRewardCoins);
  // The file store is replaced before its folder is deleted, so the teardown of the game no longer
  // works on it.
  engine::Prefs::Install(engine::PrefsStore::OpenInMemory());
  std::filesystem::remove_all(folder);
}

}  // namespace
