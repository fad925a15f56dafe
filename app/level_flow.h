#pragma once
// LevelFlow: the runner's count of completed levels for --levels. It watches the level's state
// after every frame and ends the run on the last completion; the way from one attempt to the
// next belongs to the screens (and, under --autoplay, to the bot's taps on them). Owned by the
// runner for the whole run.
#include <cstdint>
#include <optional>

#include "game/level/level_enums.h"

namespace engine {
class World;
}

namespace app {

class LevelFlow {
 public:
  // `levels`: end the run after this many completions (none: play on).
  explicit LevelFlow(std::optional<int> levels);

  void AfterFrame(engine::World& world);
  int completedLevels() const { return completed_; }

 private:
  std::optional<int> levels_;
  uint64_t attempt_ = 0;
  Kelvaro::IngameState state_ = Kelvaro::IngameState::Ingame_GameOver;
  int completed_ = 0;
};

}  // namespace app
