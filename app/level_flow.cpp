#include "app/level_flow.h"

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/level/ingame_manager.h"
#include "game/scenes/ingame_scene.h"

namespace app {

using Kelvaro::IngameState;

LevelFlow::LevelFlow(std::optional<int> levels, Autoplay* bot) : levels_(levels), bot_(bot) {}

void LevelFlow::AfterFrame(engine::World& world) {
  IngameManager* manager = IngameManager::Instance();
  // A new attempt has a new manager; its address may be the old one's, its place in the
  // world's creation order never is.
  const uint64_t attempt = manager ? manager->creationSeq() : 0;
  if (attempt != attempt_) {
    attempt_ = attempt;
    state_ = IngameState::Ingame_GameOver;
    step_ = Step::None;
  }
  if (!manager) return;
  if (manager->IngameState() != state_) {
    state_ = manager->IngameState();
    OnStateEntered(state_, world);
  }
  if (step_ == Step::None || engine::Time::unscaledTime() < due_ || world.sceneChangePending()) return;
  const Step step = step_;
  step_ = Step::None;
  switch (step) {
    case Step::NextAttempt:
      world.LoadScene(game::kIngameScene);
      break;
    case Step::AnswerRevive:
      if (manager->IngameState() != IngameState::Ingame_Revive) break;
      if (bot_ && bot_->WantsRevive()) {
        manager->SetContinueGame();
      } else {
        manager->GameOver();
      }
      break;
    case Step::CloseTutorial:
      if (manager->IngameState() == IngameState::Ingame_Tutorial) manager->TutorialClosed();
      break;
    case Step::None:
      break;
  }
}

void LevelFlow::OnStateEntered(IngameState state, engine::World& world) {
  const double now = engine::Time::unscaledTime();
  switch (state) {
    case IngameState::Ingame_CompletedLevel:
      ++completed_;
      if (levels_ && completed_ >= *levels_) {
        engine::log::Info("completed {} level{}: the run ends", completed_, completed_ == 1 ? "" : "s");
        world.RequestQuit();
        return;
      }
      step_ = Step::NextAttempt;
      due_ = now + kNextAttemptDelay;
      break;
    case IngameState::Ingame_GameOver:
      step_ = Step::NextAttempt;
      due_ = now + kNextAttemptDelay;
      break;
    case IngameState::Ingame_Revive:
      if (bot_) {
        step_ = Step::AnswerRevive;
        due_ = now + kReviveAnswerDelay;
      }
      break;
    case IngameState::Ingame_Tutorial:
      if (bot_) {
        step_ = Step::CloseTutorial;
        due_ = now + kTutorialCloseDelay;
      }
      break;
    case IngameState::Ingame_Playing:
    case IngameState::Ingame_Pause:
    case IngameState::Ingame_CoinShop:
      break;
  }
}

}  // namespace app
