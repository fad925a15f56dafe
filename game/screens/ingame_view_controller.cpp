/*
 * Turns the level's state changes into what the player sees: playing brings up the HUD at once,
 * while the revive offer and the end view come through routines that wait first. Pause and
 * tutorial go out as hub events, and the coin shop state changes nothing here. Landings, charge
 * and progress arrive by events of their own; landings feed the streak counters, which the end
 * routine later puts into the results. State changes are heard from OnShow on, the other three
 * events from OnEnable on, and OnDisable drops all four.
 */
#include "game/screens/ingame_view_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/ball/player_controller.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_config.h"
#include "game/screens/end_game_view_controller.h"
#include "game/screens/playing_view_controller.h"
#include "game/screens/revive_view_controller.h"
#include "game/screens/view_manager.h"

namespace {

using Kelvaro::IngameState;

void SetShown(const engine::Component* view, bool shown) {
  if (view) view->node()->SetActive(shown);
}

// A missing view still reaches the director, as a null screen, so the previous one does not linger
// as the last.
void SetLastScreen(const engine::Component* view) {
  if (ViewManager* director = ViewManager::Instance()) director->SetLastScreen(view ? view->node() : nullptr);
}

}  // namespace

void IngameViewController::RemapReferences(const engine::Remap& remap) {
  playingViewControl = remap(playingViewControl);
  reviveViewControl = remap(reviveViewControl);
  endGameViewControl = remap(endGameViewControl);
}

void IngameViewController::OnShow() {
  // Shown again without having been hidden (a second scene start report) must not hear every
  // state twice.
  if (!IngameManager::GameStateChanged.Contains<&IngameViewController::GameManager_GameStateChanged>(this))
    IngameManager::GameStateChanged.Add<&IngameViewController::GameManager_GameStateChanged>(this);
}

void IngameViewController::OnEnable() {
  // Shown once per level scene: every attempt counts its streaks afresh.
  streak_ = 0;
  bestStreak_ = 0;
  PlayerController::Landed.Add<&IngameViewController::OnLanded>(this);
  PlayerController::ChargeChanged.Add<&IngameViewController::OnChargeChanged>(this);
  IngameManager::ProgressChanged.Add<&IngameViewController::OnProgressChanged>(this);
}

// Also undoes the state subscription made in OnShow, so enabling the view again is not enough to
// hear states: OnShow has to follow.
void IngameViewController::OnDisable() {
  IngameManager::GameStateChanged.Remove<&IngameViewController::GameManager_GameStateChanged>(this);
  PlayerController::ChargeChanged.Remove<&IngameViewController::OnChargeChanged>(this);
  PlayerController::Landed.Remove<&IngameViewController::OnLanded>(this);
  IngameManager::ProgressChanged.Remove<&IngameViewController::OnProgressChanged>(this);
}

void IngameViewController::OnLanded(PlayerController::Landing landing) {
  if (landing == PlayerController::Landing::Smash) {
    // The streak is raised before it is compared, so the current smash counts. Three smashes give
    // a best of 3; another kind of landing resets the streak to 0 but leaves the best, and the
    // next smash compares 1 with 3 and keeps 3.
    bestStreak_ = std::max(bestStreak_, ++streak_);
  } else {
    streak_ = 0;
  }
}

void IngameViewController::OnChargeChanged(float currentTimeCount, float timeCountToEnableImmortalMode) {
  if (playingViewControl)
    playingViewControl->UpdateImmortalModeTimeView(currentTimeCount, timeCountToEnableImmortalMode);
}

void IngameViewController::OnProgressChanged(float levelProgress) {
  if (playingViewControl) playingViewControl->UpdateLevelProgress(levelProgress);
}

void IngameViewController::GameManager_GameStateChanged(IngameState obj) {
  switch (obj) {
    case IngameState::Ingame_Playing: {
      // The HUD is made active before its OnShow runs; the other two views keep to the same order.
      SetShown(playingViewControl, true);
      if (playingViewControl) playingViewControl->OnShow();
      SetShown(reviveViewControl, false);
      SetShown(endGameViewControl, false);
      // Entering play closes whichever overlay was open; at a level's start neither was, and
      // both closings are harmless then.
      EventManager* hub = EventManager::GetInstance();
      hub->CallPauseClosed();
      hub->CallTutorialClose();
      break;
    }
    case IngameState::Ingame_Revive: StartRoutine(CRShowReviveView()); break;
    // Both endings share one routine, which passes on figures but not which ending it was.
    case IngameState::Ingame_GameOver:
    case IngameState::Ingame_CompletedLevel: StartRoutine(CRShowEndGameView()); break;
    case IngameState::Ingame_Pause: EventManager::GetInstance()->CallPause(); break;
    case IngameState::Ingame_Tutorial: EventManager::GetInstance()->CallTutorial(); break;
    case IngameState::Ingame_CoinShop: break;
  }
}

void IngameViewController::PauseClicked() {
  IngameManager* level = IngameManager::Instance();
  if (!level) {
    engine::log::Warn("pause pressed with no level running: nothing to pause");
    return;
  }
  // Just asks the level to pause. The hub's pause call comes from the state handler, once the
  // level reports Ingame_Pause.
  level->Pause();
}

engine::Routine IngameViewController::CRShowReviveView() {
  // The back key addresses the offer from the moment of death, before it is even seen.
  SetLastScreen(reviveViewControl);
  co_await engine::WaitSeconds{kReviveViewDelay};
  // The run may have ended meanwhile (the back key gives up before the offer is seen): the
  // end view has taken over, and an offer shown now would bring a finished run back.
  const IngameManager* level = IngameManager::Instance();
  // Say the player gives up 0.4 seconds after the death: the end view comes up at 0.9, and this
  // routine wakes at 1.0, finds another state and leaves the views alone. The level is looked up
  // after the wait because it may have gone in the meantime.
  if (!level || level->IngameState() != IngameState::Ingame_Revive) co_return;
  SetShown(reviveViewControl, true);
  if (reviveViewControl) reviveViewControl->OnShow();
  SetShown(playingViewControl, false);
  SetShown(endGameViewControl, false);
}

engine::Routine IngameViewController::CRShowEndGameView() {
  // Set before the wait, so the director already holds the end view as its last screen during the
  // half second in which the HUD is still up.
  SetLastScreen(endGameViewControl);
  co_await engine::WaitSeconds{kEndViewDelay};
  SetShown(endGameViewControl, true);
  if (endGameViewControl) {
    RunResults results;
    // The streak, the coins and the ring counts are all read after the delay, so they show the
    // values at the moment the view appears.
    results.bestStreak = bestStreak_;
    results.coins = PlayerPrefsController::GetCurrency();
    // With no level left, the ring counts keep the defaults of RunResults and no band colour is
    // handed over, but the streak and coins are still shown.
    if (const IngameManager* level = IngameManager::Instance()) {
      results.ringsSmashed = level->currentBrokenStack();
      results.rings = level->totalStack();
      if (const Kelvaro::LevelConfig* band = level->currentLevelConfig())
        endGameViewControl->SetBandColor(band->HudColor());
    }
    // The band colour and the figures are handed over before OnShow, so the view has both by the
    // time it starts its showing.
    endGameViewControl->ShowResults(results);
    endGameViewControl->OnShow();
  }
  // The other views go down after the end view is up, with no wait between, so no frame is left
  // without a view.
  SetShown(reviveViewControl, false);
  SetShown(playingViewControl, false);
}
