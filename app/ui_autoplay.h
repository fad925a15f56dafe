#pragma once
// UiAutoplay: the bot's hand on the screens (--autoplay). Where the in-level bot plays the ball,
// this one plays the round around it through the same path as a finger — a tap on a control
// by its node path, never a call into game code: "Sign in" on the game-services sheet, Play on
// the home screen, the tutorial's close
// button, on the revive offer a continue with coins when the balance pays for it (otherwise it
// gives up), Replay on the end view; a pause panel is resumed and a stray shop or settings
// panel closed. Like a player it looks at a screen for a moment before it taps, and it never
// taps while the in-level bot's finger is down or while a scene change is on its way. One per
// run, owned by the runner, polled at the start of every frame.
#include <string>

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

  // `ballBot`: the in-level bot, whose finger a tap must not cross (may be null).
  UiAutoplay(engine::World& world, const Autoplay* ballBot);

  // Decides and queues this frame's tap, if any.
  void Poll();

  int taps() const { return taps_; }

 private:
  // The control the player would tap on the screens as they are now, or nullptr.
  const char* Choose() const;
  bool Shown(const char* path) const;

  engine::World& world_;
  const Autoplay* ballBot_;
  std::string target_;
  double targetSince_ = 0.0;
  int taps_ = 0;
};

}  // namespace app
