#pragma once
// ScreenStack: which screen or overlay is on top, and so what the phone's back key addresses
// (lastScreen). The director opens and closes the overlays through it in answer to the hub,
// and asks it what one press of the back key does. Plain run state held by the first director
// of the run, so lastScreen keeps its value across scene changes.
#include "game/level/level_enums.h"

namespace engine {
class Node;
class Remap;
}  // namespace engine

class ScreenStack {
 public:
  // The screens and overlays the stack shows, hides and compares against, by node. Any of them
  // may be missing (nullptr): showing or hiding it does nothing.
  struct Screens {
    engine::Node* home = nullptr;
    engine::Node* characterShop = nullptr;
    engine::Node* coinShop = nullptr;
    engine::Node* setting = nullptr;
    engine::Node* pause = nullptr;
    engine::Node* tutorial = nullptr;
  };

  // What one press of the back key does; the director carries it out.
  enum class BackAction {
    Nothing,
    PauseLevel,
    ResumeLevel,
    CloseLevelTutorial,
    EndRun,
    // lastScreen is already the home view; the director changes the scene.
    GoHome,
    Quit,
    CloseCharacterShop,
    CloseCoinShop,
    ClosePause,
    CloseSetting,
  };

  engine::Node* lastScreen() const { return lastScreen_; }
  void SetLastScreen(engine::Node* screen) { lastScreen_ = screen; }

  // The overlay steps that follow the click sound, each in the order the screens expect.
  void OpenCharacterShop(const Screens& s);
  void CloseCharacterShop(const Screens& s);
  void OpenSetting(const Screens& s);
  void CloseSetting(const Screens& s);
  // The coin shop hands the back key to the character shop, also when it was opened from the
  // revive view (in the level the game state decides the back key first).
  void OpenCoinShop(const Screens& s);
  void CloseCoinShop(const Screens& s);
  // Pause and tutorial stop game time while they are open; closing leaves lastScreen alone.
  void OpenPause(const Screens& s);
  void ClosePause(const Screens& s);
  void OpenTutorial(const Screens& s);
  void CloseTutorial(const Screens& s);

  // The back key in the level scene, by the level's state.
  BackAction BackInLevel(Kelvaro::IngameState state, const Screens& s);
  // The back key in the home and the loading scene, by lastScreen.
  BackAction BackElsewhere(const Screens& s) const;

  void RemapReferences(const engine::Remap& remap);

 private:
  engine::Node* lastScreen_ = nullptr;
};
