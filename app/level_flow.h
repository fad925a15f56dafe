#pragma once
// LevelFlow: what the runner does between level attempts while the screens that will do it
// do not exist yet — it counts completed levels for --levels and ends the run after the last,
// loads "Ingame" again after a completion or a game over, answers the revive offer for the bot
// (as the revive screen's buttons would), and closes the tutorial. Checked once after every
// frame; owned by the runner for the whole run.
#include <cstdint>
#include <optional>

#include "game/level/level_enums.h"

namespace engine {
class World;
}

namespace app {

class Autoplay;

class LevelFlow {
 public:
  // Seconds (unscaled) before the next attempt starts, about as long as the end view would show.
  static constexpr double kNextAttemptDelay = 1.0;
  // Seconds the revive offer stays up before the bot answers it.
  static constexpr double kReviveAnswerDelay = 1.0;
  static constexpr double kTutorialCloseDelay = 0.5;

  // `levels`: end the run after this many completions (none: play on). `bot` answers revive
  // offers and closes the tutorial; without one those are left to the player.
  LevelFlow(std::optional<int> levels, Autoplay* bot);

  void AfterFrame(engine::World& world);
  int completedLevels() const { return completed_; }

 private:
  void OnStateEntered(Kelvaro::IngameState state, engine::World& world);

  std::optional<int> levels_;
  Autoplay* bot_;
  uint64_t attempt_ = 0;
  Kelvaro::IngameState state_ = Kelvaro::IngameState::Ingame_GameOver;
  int completed_ = 0;
  // The pending step and when it is due, in unscaled time: the tutorial stops game time.
  enum class Step { None, NextAttempt, AnswerRevive, CloseTutorial } step_ = Step::None;
  double due_ = 0.0;
};

}  // namespace app
