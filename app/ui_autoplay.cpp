#include "app/ui_autoplay.h"

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/snap_scroll_rect.h"
#include "game/ball/character_models.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/view_manager.h"
#include "game/services/shop_frame.h"

namespace app {

UiAutoplay::UiAutoplay(engine::World& world, const Autoplay* ballBot) : world_(world), ballBot_(ballBot) {}

bool UiAutoplay::Shown(const char* path) const {
  const engine::Node* n = world_.Find(path);
  return n && n->activeInHierarchy();
}

int UiAutoplay::CheapestLockedPrice() {
  int cheapest = -1;
  for (int i = 0; i < CharacterModels::kCount; ++i)
    if (!ShopFrame::IsOwned(i) && (cheapest < 0 || ShopFrame::Price(i) < cheapest))
      cheapest = ShopFrame::Price(i);
  return cheapest;
}

int UiAutoplay::CheapestAffordable() {
  const int balance = PlayerPrefsController::GetCurrency();
  int best = -1;
  for (int i = 0; i < CharacterModels::kCount; ++i) {
    if (ShopFrame::IsOwned(i) || ShopFrame::Price(i) > balance) continue;
    if (best < 0 || ShopFrame::Price(i) < ShopFrame::Price(best)) best = i;
  }
  return best;
}

const char* UiAutoplay::ChooseInCharacterShop() const {
  const engine::Node* window = world_.Find("Canvas/CharacterShop/Panel/Window");
  const auto* pager = window ? window->GetComponent<engine::SnapScrollRect>() : nullptr;
  if (!pager) return "Canvas/CharacterShop/Panel/Close";
  const int wanted = CheapestAffordable();
  // Short of coins for any ball: once a visit, videos in the coin shop earn them.
  if (wanted < 0 && CheapestLockedPrice() >= 0 && !earnedThisVisit_)
    return "Canvas/CharacterShop/Panel/GetCoins";
  if (wanted < 0) {
    // Nothing to buy: a look at the next pages, as a player would, then out.
    return pagesTurned_ < kBrowsePages ? "Canvas/CharacterShop/Panel/Next"
                                       : "Canvas/CharacterShop/Panel/Close";
  }
  if (pager->index < wanted) return "Canvas/CharacterShop/Panel/Next";
  if (pager->index > wanted) return "Canvas/CharacterShop/Panel/Previous";
  return "Canvas/CharacterShop/Panel/Select";
}

void UiAutoplay::Tapped(std::string_view control) {
  if (control == "Canvas/CharacterShop/Panel/Next" || control == "Canvas/CharacterShop/Panel/Previous") {
    ++pagesTurned_;
  } else if (control == "Canvas/CharacterShop/Panel/Close") {
    ++shopVisits_;
    pagesTurned_ = 0;
    earnedThisVisit_ = false;
    shopDue_ = false;
  } else if (control == "Canvas/CharacterShop/Panel/GetCoins") {
    earnedThisVisit_ = true;
  } else if (control == "Canvas/Ingame/End/Replay") {
    ++rounds_;
  } else if (control == "Canvas/Ingame/End/Home") {
    ++rounds_;
    shopDue_ = true;  // it went home to shop
  }
}

const char* UiAutoplay::ChooseInCoinShop() const {
  // Opened from the character shop to earn a ball: videos until the cheapest locked ball is
  // paid for, or until no video is to be had.
  const int price = CheapestLockedPrice();
  const engine::Node* video = world_.Find("Canvas/CoinShop/Panel/Video");
  const auto* button = video ? video->GetComponent<engine::Button>() : nullptr;
  const bool earning = Shown("Canvas/CharacterShop") && earnedThisVisit_ && price >= 0 &&
                       PlayerPrefsController::GetCurrency() < price;
  if (earning && button && button->IsInteractable()) return "Canvas/CoinShop/Panel/Video";
  return "Canvas/CoinShop/Panel/Close";
}

const char* UiAutoplay::Choose() const {
  // The system's sheets sit over the whole game: the bot signs in like a player and closes
  // any other sheet (platform/ names them GameServicesLocal::kSignInSheet and so on).
  if (Shown("Canvas/ServicesSignIn")) return "Canvas/ServicesSignIn/Card/SignIn";
  if (Shown("Canvas/ServicesAchievements")) return "Canvas/ServicesAchievements/Card/Close";
  if (Shown("Canvas/ServicesLeaderboards")) return "Canvas/ServicesLeaderboards/Card/Close";
  if (Shown("Canvas/ShareSheet")) return "Canvas/ShareSheet/Card/Close";
  // Overlays next: they sit on top of whatever screen is under them.
  // A video covers the game: the bot watches it to the end, as a player after a reward would.
  if (Shown(kVideoOnScreen)) return nullptr;
  if (Shown("Canvas/Tutorial")) return "Canvas/Tutorial/Panel/Close";
  if (Shown("Canvas/Pause")) return "Canvas/Pause/Panel/Resume";
  if (Shown("Canvas/CoinShop")) return ChooseInCoinShop();
  if (Shown("Canvas/Settings")) return "Canvas/Settings/Panel/Close";
  if (Shown("Canvas/CharacterShop")) return ChooseInCharacterShop();
  if (Shown("Canvas/Ingame/Revive")) {
    if (PlayerPrefsController::GetCurrency() >= kContinueCost) return "Canvas/Ingame/Revive/Continue";
    // Short of coins the offer's video continues the run; with no video to be had it gives up.
    const engine::Node* video = world_.Find(kReviveVideo);
    const auto* button = video ? video->GetComponent<engine::Button>() : nullptr;
    return button && video->activeInHierarchy() && button->IsInteractable() ? kReviveVideo
                                                                            : "Canvas/Ingame/Revive/Close";
  }
  // A ball it can pay for takes it home to the shop; otherwise it plays on.
  const bool shopping = CheapestAffordable() >= 0;
  if (Shown("Canvas/Ingame/End")) {
    // Now and then it goes home to earn coins and shop, as long as a ball is still locked.
    const bool dueAVisit = (rounds_ + 1) % kRoundsBetweenShopping == 0 && CheapestLockedPrice() >= 0;
    return shopping || dueAVisit ? "Canvas/Ingame/End/Home" : "Canvas/Ingame/End/Replay";
  }
  if (Shown("Canvas/Home") && world_.activeScene() == "Home")
    return shopping || shopDue_ || shopVisits_ == 0 ? "Canvas/Home/Shop" : "Canvas/Home/Play";
  return nullptr;
}

void UiAutoplay::Poll() {
  const ViewManager* director = ViewManager::Instance();
  const char* choice = nullptr;
  if (director && !director->sceneChangeInProgress() && !(ballBot_ && ballBot_->holding())) choice = Choose();
  if (!choice) {
    target_.clear();
    return;
  }
  const double now = engine::Time::unscaledTime();
  if (target_ != choice) {
    target_ = choice;
    targetSince_ = now;
    return;
  }
  if (now - targetSince_ < kLookTime) return;

  const auto result = engine::EventSystem::ClickAt(world_.Find(target_));
  if (result != engine::EventSystem::ClickResult::Queued) {
    // An animation may still cover it or hold its input; the next frame tries again.
    engine::log::Debug("autoplay: {} not tapped yet: {}", target_, engine::EventSystem::Describe(result));
    return;
  }
  engine::TraceEvent("tap").Str("control", target_);
  ++taps_;
  Tapped(target_);
  // The same control again only after another look: a tap that changed nothing (the scene is
  // slow to go) must not turn into hammering.
  targetSince_ = now;
}

}  // namespace app
