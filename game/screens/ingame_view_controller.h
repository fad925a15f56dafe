#pragma once
// IngameViewController: the level scene's part of the persistent interface. It follows the
// level's state machine from the moment the director shows it (OnShow) and decides which of its
// three child views is up — the playing HUD, the revive offer or the end-of-level view — and
// turns the pause and tutorial states into hub events for the director. While it is up it
// hands the ball's charge and the level's progress to the HUD, whether the HUD is showing or
// not, so the meter and the bar are right whenever it shows again. Lives with the director
// for the whole run; shown while a level scene runs, hidden otherwise.
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/ball/player_controller.h"
#include "game/level/level_enums.h"

class EndGameViewController;
class PlayingViewController;
class ReviveViewController;

class IngameViewController : public engine::Behaviour<IngameViewController> {
 public:
  // The revive offer waits this long after the death, so the player sees the ball break.
  static constexpr float kReviveViewDelay = 1.0f;
  // The end view waits this long after the last state, so the outcome is seen in the scene.
  static constexpr float kEndViewDelay = 0.5f;

  // ---- authored ----
  PlayingViewController* playingViewControl = nullptr;
  ReviveViewController* reviveViewControl = nullptr;
  EndGameViewController* endGameViewControl = nullptr;

  PlayingViewController* PlayingViewControl() const { return playingViewControl; }

  // Called by the director when the level scene starts: from now on every state change of the
  // level reaches GameManager_GameStateChanged, until this view is hidden.
  void OnShow();
  void GameManager_GameStateChanged(Kelvaro::IngameState obj);
  // The HUD's pause button.
  void PauseClicked();

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void OnChargeChanged(float currentTimeCount, float timeCountToEnableImmortalMode);
  void OnProgressChanged(float levelProgress);
  // Counts runs of smashes for the end view's best streak.
  void OnLanded(PlayerController::Landing landing);
  engine::Routine CRShowReviveView();
  engine::Routine CRShowEndGameView();

  int streak_ = 0;
  int bestStreak_ = 0;
};
