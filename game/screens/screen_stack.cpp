/*
 * Shows and hides overlay nodes while recording in lastScreen_ the one the back key should
 * address. The open and close methods change nodes, lastScreen_ and, for pause and tutorial, the
 * time scale. The two Back methods only choose an action and leave the closing to the caller. In a
 * level the game state decides first; elsewhere lastScreen_ alone does.
 */
#include "game/screens/screen_stack.h"

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/time.h"

namespace {

void Show(engine::Node* screen) {
  if (screen) screen->SetActive(true);
}

void Hide(engine::Node* screen) {
  if (screen) screen->SetActive(false);
}

}  // namespace

void ScreenStack::RemapReferences(const engine::Remap& remap) { lastScreen_ = remap(lastScreen_); }

void ScreenStack::OpenCharacterShop(const Screens& s) {
  Hide(s.home);
  lastScreen_ = s.characterShop;
  Show(s.characterShop);
}

void ScreenStack::CloseCharacterShop(const Screens& s) {
  lastScreen_ = s.home;
  Hide(s.characterShop);
  Show(s.home);
}

void ScreenStack::OpenSetting(const Screens& s) {
  lastScreen_ = s.setting;
  Show(s.setting);
}

// OpenSetting leaves home visible beneath the panel, so only the panel has to be hidden here.
void ScreenStack::CloseSetting(const Screens& s) {
  lastScreen_ = s.home;
  Hide(s.setting);
}

void ScreenStack::OpenCoinShop(const Screens& s) {
  lastScreen_ = s.coinShop;
  Show(s.coinShop);
}

// During a revive this also stops lastScreen_ from matching the coin shop, so the next back press
// gives EndRun instead of CloseCoinShop.
void ScreenStack::CloseCoinShop(const Screens& s) {
  lastScreen_ = s.characterShop;
  Hide(s.coinShop);
}

void ScreenStack::OpenPause(const Screens& s) {
  lastScreen_ = s.pause;
  engine::Time::SetTimeScale(0.0f);
  Show(s.pause);
}

void ScreenStack::ClosePause(const Screens& s) {
  // Sets normal speed outright; the scale in force before the pause is not remembered.
  engine::Time::SetTimeScale(1.0f);
  Hide(s.pause);
}

void ScreenStack::OpenTutorial(const Screens& s) {
  lastScreen_ = s.tutorial;
  engine::Time::SetTimeScale(0.0f);
  Show(s.tutorial);
}

void ScreenStack::CloseTutorial(const Screens& s) {
  engine::Time::SetTimeScale(1.0f);
  Hide(s.tutorial);
}

ScreenStack::BackAction ScreenStack::BackInLevel(Kelvaro::IngameState state, const Screens& s) {
  using Kelvaro::IngameState;
  switch (state) {
    case IngameState::Ingame_Playing: return BackAction::PauseLevel;
    // The null test matters because a missing coin shop is also null and would otherwise match an
    // unset lastScreen_.
    case IngameState::Ingame_Revive:
      // The coin shop opened from the revive offer closes first; the offer stays.
      if (lastScreen_ && lastScreen_ == s.coinShop) return BackAction::CloseCoinShop;
      return BackAction::EndRun;
    case IngameState::Ingame_GameOver:
    // The one case that changes lastScreen_, which is why this method is not const.
    case IngameState::Ingame_CompletedLevel: lastScreen_ = s.home; return BackAction::GoHome;
    case IngameState::Ingame_Pause: return BackAction::ResumeLevel;
    case IngameState::Ingame_Tutorial: return BackAction::CloseLevelTutorial;
    case IngameState::Ingame_CoinShop: return BackAction::Nothing;
  }
  return BackAction::Nothing;
}

ScreenStack::BackAction ScreenStack::BackElsewhere(const Screens& s) const {
  // Must come first: with lastScreen_ unset and home missing, the next comparison would match null
  // to null and quit.
  if (!lastScreen_) return BackAction::Nothing;
  if (lastScreen_ == s.home) return BackAction::Quit;
  if (lastScreen_ == s.characterShop) return BackAction::CloseCharacterShop;
  if (lastScreen_ == s.coinShop) return BackAction::CloseCoinShop;
  if (lastScreen_ == s.pause) return BackAction::ClosePause;
  if (lastScreen_ == s.setting) return BackAction::CloseSetting;
  // The tutorial, revive and end views take no back key outside the level.
  return BackAction::Nothing;
}
