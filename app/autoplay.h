#pragma once
// Autoplay: a bot that plays the level through the real input path (--autoplay). Once a
// frame, before the frame's input is applied, it looks at the ball, the ring below and the
// pillar's turn, and queues a press or a release of the first touch — never calling game code
// to act. "perfect" holds only when the segment it will land on is safe (or the ball will
// still be on fire when it gets there); "casual" plays like a person: it reacts late, pauses,
// sometimes presses without looking and sometimes holds on too long, so it dies now and then.
// One per run, owned by the runner; seeded from the run's seed so a run replays exactly.
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "app/run_options.h"

class PlayerController;
class StackController;

namespace app {

class Autoplay {
 public:
  Autoplay(AutoplayMode mode, uint32_t seed);

  // Decides and queues this frame's input; call at the start of each frame.
  void Poll();
  // Whether the bot takes a revive when it is offered (casual players sometimes decline).
  bool WantsRevive();

  bool holding() const { return holding_; }

 private:
  // Where and when the ball next lands if it keeps (or starts) holding now.
  struct Landing {
    bool found = false;
    double seconds = 0.0;
    float ballY = 0.0f;
  };
  Landing PredictLanding(const PlayerController& ball, float topY, bool pressNow) const;
  // Whether every pillar turn the ring may have made by then puts a safe segment under the ball.
  bool SafeToLandOn(const PlayerController& ball, const StackController& ring, const Landing& landing) const;
  bool WantsToHold(const PlayerController& ball);
  void Press();
  void Release();
  // A draw from the bot's own generator, in [0, 1).
  float Chance();

  AutoplayMode mode_;
  uint64_t rng_;
  bool holding_ = false;
  // Game time at which the ball last caught fire, to know how long it burns.
  bool wasImmortal_ = false;
  double immortalSince_ = 0.0;
  // Casual play: an action waits for the player's reaction time; a choice made for one
  // approach to a ring holds until the ball lands.
  bool pendingValid_ = false;
  bool pendingHold_ = false;
  uint64_t pendingFrame_ = 0;
  // The approach is told by how many rings are left, not by the ring's address: a ring of the
  // next attempt can take a freed ring's address, and the run would then hang on the heap's
  // layout instead of on its seed.
  std::size_t approachRingsLeft_ = 0;
  int approachBounces_ = -1;
  bool reckless_ = false;
  bool hesitant_ = false;
  bool greedy_ = false;
  int bouncesSeen_ = 0;
  float lastVelocity_ = 0.0f;
};

}  // namespace app
