#pragma once
// UiAutoplay: the bot's hand on the screens (--autoplay). Where the in-level bot plays the ball,
// this one plays the round around it through the same path as a finger — a tap on a control
// by its node path, never a call into game code: "Sign in" on the game-services sheet, Play on
// the home screen, the tutorial's close
// button, on the revive offer a continue with coins when the balance pays for it (otherwise
// its video, and it gives up only when no video comes), Replay on the end view; a video on
// screen it watches to the end; a pause panel is resumed and a stray coin shop or
// settings panel closed. It visits the character shop on its first time at home, every few
// rounds and whenever it can pay for a ball it lacks (going home from the end view): it pages
// to the cheapest such ball and buys it, or, short of coins, watches videos in the coin shop
// until it can, so long runs earn, buy and select balls. Like a player it
// looks at a screen for a moment before it taps, and it never taps while the in-level bot's finger is down or
// while a scene change is on its way. One per run, owned by the runner, polled at the start of every frame.
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace app {

class Autoplay;

class UiAutoplay {
 public:
  // Seconds of real time between a screen's appearance and the tap, so panels have popped in
  // and a person watching the run can follow it.
  static constexpr double kLookTime = 0.6;
  // A continue costs this many coins.
  static constexpr int kContinueCost = 10;
  // The video network's player (platform's VideoSpot) while it covers the game, and the revive
  // offer's video button.
  static constexpr const char* kVideoOnScreen = "AdPlayer/Video";
  static constexpr const char* kReviveVideo = "Canvas/Ingame/Revive/Video";
  // With nothing to buy, the bot turns this many pages of the character shop before it leaves.
  static constexpr int kBrowsePages = 2;

  // Every this many rounds (end views) the bot goes home to earn coins and shop.
  static constexpr int kRoundsBetweenShopping = 6;

  // The cheapest ball not owned yet that the balance pays for, or -1.
  static int CheapestAffordable();
  // The price of the cheapest ball not owned yet, or -1 when every ball is owned.
  static int CheapestLockedPrice();

  // `ballBot`: the in-level bot, whose finger a tap must not cross (may be null).
  UiAutoplay(engine::World& world, const Autoplay* ballBot);

  // Decides and queues this frame's tap, if any.
  void Poll();

  int taps() const { return taps_; }

 private:
  // The control the player would tap on the screens as they are now, or nullptr.
  const char* Choose() const;
  const char* ChooseInCharacterShop() const;
  const char* ChooseInCoinShop() const;
  bool Shown(const char* path) const;
  // What a tap that went out changes in the bot's own plan.
  void Tapped(std::string_view control);

  engine::World& world_;
  const Autoplay* ballBot_;
  std::string target_;
  double targetSince_ = 0.0;
  int taps_ = 0;
  // Visits to the character shop, and pages turned in the current one.
  int shopVisits_ = 0;
  int pagesTurned_ = 0;
  // The current visit went to the coin shop to earn a ball already.
  bool earnedThisVisit_ = false;
  // It left a level for home to visit the shop.
  bool shopDue_ = false;
  // End views tapped through.
  int rounds_ = 0;
};

}  // namespace app
