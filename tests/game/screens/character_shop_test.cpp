// The character shop as a player meets it: the action button on each page, buying with
// enough and with too few coins, the page it opens on, and stored values that make no sense.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/prefs_store.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/snap_scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow_fixture.h"
#include "game/ball/character_models.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/toast.h"
#include "game/screens/view_manager.h"
#include "game/services/shop_frame.h"

namespace {

using flow_test::FlowTest;

// Records the order of the hub events a purchase raises.
struct HubOrder {
  // Event names in arrival order. Both handlers append to this one list, so a test can check the
  // order between two different events, not only that each one fired.
  std::vector<std::string> heard;
  void Character() { heard.emplace_back("character"); }
  void Coins() { heard.emplace_back("coins"); }
};

// Each test starts the game at Home, opens the shop through its real button, moves the pager to a
// page and presses the action button. Results are then read from three places: the shop's widgets,
// the stored preferences and the hub events kept in order. Preferences meant to look like an older
// save are written before StartAtHome; balances are set after it.
class CharacterShopTest : public FlowTest {
 protected:
  // The hub is reached through a singleton and was given the address of order, so the handlers
  // have to come off before that member is destroyed. Tests that never listened pass through here
  // too.
  ~CharacterShopTest() override {
    EventManager* hub = EventManager::GetInstance();
    hub->OnChangeCharacter.Remove<&HubOrder::Character>(&order);
    hub->OnChangeCoinAmt.Remove<&HubOrder::Coins>(&order);
  }
  // Goes through the director, so it may be used only once the start scene has run.
  ShopFrame& shop() { return *director().characterShop; }
  engine::SnapScrollRect& pager() { return *shop().snapScrollRect; }
  void Open() {
    Click("Canvas/Home/Shop");
    RunSeconds(0.4f);  // the card's pop-in and the wait before it jumps to the selected page
  }
  // Jumps straight to a page instead of clicking the arrows. The frame afterwards lets the shop
  // bring its button in line with the new page.
  void Show(int page) {
    pager().SetPage(page);
    Frames(1);
  }
  // One button both selects and buys. What the click does depends on the page shown and on whether
  // that ball is owned.
  void Buy() { Click("Canvas/CharacterShop/Panel/Select"); }
  std::string Label() { return shop().buttonText->text(); }
  // Reads the image's own active flag, not its visibility in the hierarchy, so the answer holds
  // while another screen covers the shop or after it has closed. The page must exist, as the found
  // node is used unchecked.
  bool ArtShown(int page) {
    return world.Find("Canvas/CharacterShop/Panel/Window/Content/Page" + std::to_string(page) + "/Image")
        ->activeSelf();
  }
  // Called after the page is in place, so the list holds what the button press raises and nothing
  // from starting or opening.
  void ListenToTheHub() {
    EventManager* hub = EventManager::GetInstance();
    hub->OnChangeCharacter.Add<&HubOrder::Character>(&order);
    hub->OnChangeCoinAmt.Add<&HubOrder::Coins>(&order);
  }
  HubOrder order;
};

// A fresh save owns balls 0 and 1: 0 is selected and its button is dead, 1 can be selected for
// free. From page 2 on the label is the price, with the coin icon and the buy colours.
TEST_F(CharacterShopTest, OnAFreshInstallTheButtonDescribesEachPage) {
  StartAtHome();
  Open();
  struct Case {
    int page;
    const char* label;
    float size;
    bool interactable, coin;
  };
  // The table holds unscaled font sizes. A price is expected at 36 * scale and a word at 30 *
  // scale.
  const float scale = shop().fontScale;
  for (const Case c :
       {Case{0, "SELECTED", 30, false, false}, Case{1, "SELECT", 30, true, false},
        Case{2, "50", 36, true, true}, Case{5, "100", 36, true, true}, Case{9, "100", 36, true, true},
        Case{CharacterModels::kCount - 1, "100", 36, true, true}}) {
    Show(c.page);
    EXPECT_EQ(Label(), c.label) << c.page;
    EXPECT_FLOAT_EQ(shop().buttonText->fontSize(), c.size * scale) << c.page;
    EXPECT_EQ(shop().button->interactable(), c.interactable) << c.page;
    EXPECT_EQ(shop().btnCoinIcon->activeSelf(), c.coin) << c.page;
    EXPECT_EQ(shop().buttonImage->color(), c.coin ? shop().buySprite.color : shop().selectSprite.color);
  }
  EXPECT_EQ(ShopFrame::Price(10), 100) << "past the table, the last price";
  // An index below the table costs nothing instead of reading outside it.
  EXPECT_EQ(ShopFrame::Price(-4), 0);
}

TEST_F(CharacterShopTest, BuyingPageTwoWithSixtyCoinsPaysUnlocksSelectsAndTellsInOrder) {
  StartAtHome();
  // Set after the start because the director grants the first-run coins there; from here the
  // balance is exactly 60.
  PlayerPrefsController::SetCurrency(60);
  Open();
  // The trace has to be open before the purchase, since its line is read back from the file at the
  // end.
  OpenTrace();
  Show(2);
  // Hidden before the purchase, which gives the same check after it a meaning.
  EXPECT_FALSE(ArtShown(2));
  ListenToTheHub();
  Buy();
  EXPECT_EQ(PlayerPrefsController::GetCurrency(), 10);
  // The raw keys are read here, not the controller's getters, so a change in how saves are stored
  // shows up.
  EXPECT_EQ(engine::Prefs::GetInt("unlocked_type_2"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("selected_type"), 2);
  EXPECT_EQ(Label(), "SELECTED");
  EXPECT_FALSE(shop().button->interactable());
  EXPECT_TRUE(ArtShown(2));
  EXPECT_EQ(shop().coinAmt->text(), "10");
  // Guards the two indexed reads below. Further events after these two would be accepted.
  ASSERT_GE(order.heard.size(), 2u);
  EXPECT_EQ(order.heard[0], "character");
  EXPECT_EQ(order.heard[1], "coins");
  const auto purchases = TraceLines("\"purchase\"");
  ASSERT_EQ(purchases.size(), 1u);
  // The traced balance is the one after paying: 60 - 50 = 10.
  EXPECT_NE(purchases[0].find("\"index\":2,\"price\":50,\"balance\":10"), std::string::npos) << purchases[0];
}

TEST_F(CharacterShopTest, TooFewCoinsOpenTheCoinShopSayWhyAndWriteNothing) {
  StartAtHome();
  // Page 5 costs 100, so 99 is one coin short, 0 is an empty purse and -5 is a damaged save.
  for (const int balance : {99, 0, -5}) {
    PlayerPrefsController::SetCurrency(balance);
    Open();
    Show(5);
    Buy();
    EXPECT_TRUE(Shown("CoinShop")) << balance;
    EXPECT_EQ(director().toast->message(), ShopFrame::kNotEnoughCoins);
    // A negative stored balance reads as none at all.
    EXPECT_EQ(PlayerPrefsController::GetCurrency(), std::max(balance, 0));
    // HasKey is stricter than reading a value: a refused purchase must not even write a zero.
    EXPECT_FALSE(engine::Prefs::HasKey("unlocked_type_5"));
    EXPECT_FALSE(engine::Prefs::HasKey("selected_type"));
    EXPECT_FALSE(ArtShown(5));
    // The coin shop is closed first, then the character shop, so the next round finds Home's Shop
    // button within reach again.
    Click("Canvas/CoinShop/Panel/Close");
    Click("Canvas/CharacterShop/Panel/Close");
    RunSeconds(3.0f);  // the toast goes
  }
}

// The other side of the 99-coin refusal: 100 - 100 = 0 is a valid purchase, so the comparison must
// let equality through.
TEST_F(CharacterShopTest, APriceEqualToTheBalanceIsAcceptedAndLeavesNothing) {
  StartAtHome();
  PlayerPrefsController::SetCurrency(100);
  Open();
  Show(7);
  Buy();
  EXPECT_EQ(PlayerPrefsController::GetCurrency(), 0);
  EXPECT_TRUE(PlayerPrefsController::IsPlayerUnlock(7));
  EXPECT_EQ(PlayerPrefsController::GetPlayerType(), 7);
}

TEST_F(CharacterShopTest, SelectingAnOwnedBallChangesTheHomeBall) {
  StartAtHome();
  Open();
  Show(1);
  // Registered only now, because the check below compares the whole list and one extra event would
  // fail it.
  ListenToTheHub();
  Buy();
  EXPECT_EQ(PlayerPrefsController::GetPlayerType(), 1);
  EXPECT_EQ(order.heard, std::vector<std::string>{"character"}) << "no coins moved";
  EXPECT_EQ(Label(), "SELECTED");
  Click("Canvas/CharacterShop/Panel/Close");
  engine::Node* ball = world.Find("HomeBall");
  ASSERT_NE(ball, nullptr);
  // The home ball has one child per look, indexed like the shop pages, and the old look must go
  // off when the new one comes on.
  EXPECT_TRUE(ball->child(1)->activeSelf());
  EXPECT_FALSE(ball->child(0)->activeSelf());
}

TEST_F(CharacterShopTest, OpensOnTheSelectedBallWithEveryBoughtBallInItsOwnColours) {
  // Written before the start, so the game meets them as it would a returning player's save.
  engine::Prefs::SetInt("unlocked_type_4", 1);
  engine::Prefs::SetInt("unlocked_type_7", 1);
  engine::Prefs::SetInt("selected_type", 7);
  StartAtHome();
  Open();
  EXPECT_EQ(pager().index, 7);
  EXPECT_EQ(Label(), "SELECTED");
  // Pages 0 and 1 are owned from the start, 4 and 7 come from the save, and the rest must stay
  // hidden.
  for (int i = 0; i < CharacterModels::kCount; ++i)
    EXPECT_EQ(ArtShown(i), i == 0 || i == 1 || i == 4 || i == 7) << "page " << i;
}

TEST_F(CharacterShopTest, StoredValuesThatMakeNoSenseNeitherCrashNorUnlock) {
  // Unlock flags for indices outside the pages. The loop at the end checks that they give no ball
  // away.
  engine::Prefs::SetInt("unlocked_type_40", 1);
  engine::Prefs::SetInt("unlocked_type_-1", 1);
  StartAtHome();
  // One value below the range, the first one past it, and the largest int. Each is stored while
  // the game runs, so the shop has to check the selection at every opening.
  for (const int stored : {-3, CharacterModels::kCount, INT_MAX}) {
    engine::Prefs::SetInt("selected_type", stored);
    Open();
    EXPECT_EQ(pager().index, 0) << stored;
    EXPECT_EQ(Label(), "SELECTED") << "the unusable selection reads as ball 0";
    Show(1);
    EXPECT_EQ(Label(), "SELECT");
    Show(2);
    EXPECT_EQ(Label(), "50");
    Click("Canvas/CharacterShop/Panel/Close");
    RunSeconds(0.5f);
  }
  // Starts at 2 because the first two balls are owned in any save.
  for (int i = 2; i < CharacterModels::kCount; ++i) EXPECT_FALSE(ArtShown(i)) << i;
}

TEST_F(CharacterShopTest, TheArrowsPageWithAClickAndStopAtTheEnds) {
  StartAtHome();
  Open();
  // Already on the first page, so this click must leave the index alone and not wrap round.
  Click("Canvas/CharacterShop/Panel/Previous");
  EXPECT_EQ(pager().index, 0);
  Click("Canvas/CharacterShop/Panel/Next");
  Click("Canvas/CharacterShop/Panel/Next");
  // The index names the target page straight after the clicks. The scroll position follows over
  // time and is checked only after the wait.
  EXPECT_EQ(pager().index, 2);
  RunSeconds(2.0f);
  EXPECT_FALSE(pager().lerp) << "the snap settles";
  EXPECT_NEAR(shop().scrollRect->horizontalNormalizedPosition(), pager().points[2], 1e-4f);
}

// Home does not show the shop's 3D looks: they are built after its first frame, or at once
// if the shop opens before that, and only once.
class ShopStageTest : public CharacterShopTest {
 protected:
  // Counts direct children by name, so a second build would show as 2.
  int Stages() {
    int n = 0;
    for (std::size_t i = 0; i < shop().node()->childCount(); ++i)
      n += shop().node()->child(i)->name() == "ShopStage" ? 1 : 0;
    return n;
  }
  // Does the work of StartGame but steps one frame instead of three, which stops the run while the
  // looks are still unbuilt.
  void StartOneFrame() {
    game::SceneOptions options;
    game::RegisterGameScenes(world, options);
    world.LoadSceneNow(game::kStartScene);
    Frames(1);
    ASSERT_NE(ViewManager::Instance(), nullptr);
  }
};

TEST_F(ShopStageTest, TheLooksWaitForHomesFirstFrame) {
  StartOneFrame();
  EXPECT_EQ(Stages(), 0) << "not built before Home's first frame";
  Frames(2);
  EXPECT_EQ(Stages(), 1);
  // A direct second call must find the stage in place and add nothing.
  shop().BuildStage();
  EXPECT_EQ(Stages(), 1) << "built once";
}

TEST_F(ShopStageTest, OpeningTheShopFirstBuildsThemAtOnce) {
  StartOneFrame();
  ASSERT_EQ(Stages(), 0);
  // Raised on the hub instead of clicked: a click runs two frames, and the delayed build could
  // happen in them and hide what is tested.
  EventManager::GetInstance()->CallCharacterShop();
  EXPECT_EQ(Stages(), 1);
  // Long enough for the delayed build to come due, which must notice that the stage already
  // exists.
  RunSeconds(0.4f);
  EXPECT_EQ(Stages(), 1);
  EXPECT_TRUE(ArtShown(CharacterModels::Selected()));
}

}  // namespace
