#include "app/level_flow.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/level/ingame_manager.h"

namespace app {

using Kelvaro::IngameState;

LevelFlow::LevelFlow(std::optional<int> levels) : levels_(levels) {}

void LevelFlow::AfterFrame(engine::World& world) {
  const IngameManager* manager = IngameManager::Instance();
  // A new attempt has a new manager; its address may be the old one's, its place in the
  // world's creation order never is.
  const uint64_t attempt = manager ? manager->creationSeq() : 0;
  if (attempt != attempt_) {
    attempt_ = attempt;
    state_ = IngameState::Ingame_GameOver;
  }
  if (!manager || manager->IngameState() == state_) return;
  state_ = manager->IngameState();
  if (state_ != IngameState::Ingame_CompletedLevel) return;
  ++completed_;
  if (levels_ && completed_ >= *levels_) {
    engine::log::Info("completed {} level{}: the run ends", completed_, completed_ == 1 ? "" : "s");
    world.RequestQuit();
  }
}

}  // namespace app
