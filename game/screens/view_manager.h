#pragma once
// ViewManager: the screen director, and the facade over the jobs it hands out. It holds every
// screen and overlay of the persistent interface and is the hub's listener for them; the
// screen stack with the back key (ScreenStack), the changes between the working scenes
// (SceneFlow), the player's colours (PlayerLook) and the first-run grants (FirstRunGrants)
// are classes of their own that it holds and calls. It also plays the UI click and runs the
// slide, scale and fade routines (UiRoutines) the screens ask for.
//
// Lifetime: the first director of the run lives until the process ends (its node is marked
// persistent); a later copy destroys its own node on creation (KeepFirst), so lastScreen and
// isTutorialShown keep their values across scene changes. Routines it runs for the screens
// (slides, fades) therefore outlive the screen that asked for them: callers pass elements of
// the persistent interface, never nodes of a scene that may be unloaded meanwhile.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/render/material.h"
#include "game/foundation/settings.h"
#include "game/screens/player_look.h"
#include "game/screens/scene_flow.h"
#include "game/screens/screen_stack.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Node;
class RectTransform;
}  // namespace engine
class CoinShop;
class DemoVibration;
class HomeViewController;
class IngameManager;
class IngameViewController;
class LoadingViewController;
class PausePanel;
class SettingPanel;
class ShopFrame;
class Toast;
class TutorialPanel;

class ViewManager : public engine::Behaviour<ViewManager>,
                    public engine::Singleton<ViewManager, engine::SingletonPolicy::KeepFirst> {
 public:
  // Every scene change waits this long (game time) after the request, so the click is heard
  // and the button's press feedback is seen before the screen goes.
  static constexpr float kSceneChangeDelay = 0.3f;
  // Screen slides the game asks for all take this long.
  static constexpr float kSlideTime = 0.5f;
  static constexpr float kMusicFadeInTime = 0.5f;

  // ---- authored (the persistent interface built with the director) ----
  ::HomeViewController* homeViewControl = nullptr;
  ::LoadingViewController* loadingViewControl = nullptr;
  ::IngameViewController* ingameViewControl = nullptr;
  CoinShop* coinshop = nullptr;
  ShopFrame* characterShop = nullptr;
  SettingPanel* setting = nullptr;
  PausePanel* pause = nullptr;
  TutorialPanel* tutorial = nullptr;
  // The advertising account (data/settings.json), for InitializeAds.
  game::AdsSettings adsSettings;
  DemoVibration* vibration = nullptr;
  Toast* toast = nullptr;
  // The group on the interface's root: input is switched off through it while a scene change
  // is on its way, so nothing can be opened over a screen that is about to go.
  engine::CanvasGroup* interfaceGroup = nullptr;

  // ---- run state, public as the screens read and write it ----
  // The tutorial has been shown during this run; never saved.
  bool isTutorialShown = false;
  // The palette and the shared ball and trail materials (filled by the interface's builder);
  // the ball of every level attempt draws with these, so a colour set here reaches the next.
  PlayerLook look;

  // The screen or overlay the back key addresses.
  engine::Node* lastScreen() const { return screens_.lastScreen(); }
  void SetLastScreen(engine::Node* screen) { screens_.SetLastScreen(screen); }

  ::HomeViewController* HomeViewController() const { return homeViewControl; }
  ::LoadingViewController* LoadingViewController() const { return loadingViewControl; }
  ::IngameViewController* IngameViewController() const { return ingameViewControl; }
  DemoVibration* Vibration() const { return vibration; }

  // Each scene's manager calls this with the active scene's name when its scene starts.
  void OnLoadingSceneDone(std::string_view sceneName);
  // Goes to `sceneName` through "Loading" after `delay` seconds of game time. While one scene
  // change is on its way a second request is dropped: the first one decides where the game goes.
  void LoadScene(std::string_view sceneName, float delay);
  void PlayClickButtonSound();
  // Colours the default ball and the trail for the selected character.
  void SetPlayerColor();

  // Slides `rect`'s anchored position from startPos to endPos over movingTime (ease in-out
  // quart). An element already at endPos (to the nearest whole unit) is left untouched.
  void MoveRect(engine::RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos, float movingTime);
  // Scales `rect`'s node from startScale to endScale over scalingTime (depth scale 0).
  void ScaleRect(engine::RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale, float scalingTime);
  // Fades a graphic's alpha from startAlpha to endAlpha over fadingTime, colour kept.
  void FadeImage(engine::Graphic* image, float startAlpha, float endAlpha, float fadingTime);

  // ---- hub handlers ----
  void PlayBtn();
  void CharacterShopClicked();
  void CharacterShopClosed();
  void CoinShopClicked();
  void CoinShopClosed();
  void SettingClicked();
  void SettingClosed();
  void PauseClicked();
  void PauseClosed();
  void ShowTutorial();
  void ShowTutorialClose();

  // Whether a scene change has been asked for and its target has not started yet.
  bool sceneChangeInProgress() const { return sceneFlow_.InProgress(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  ScreenStack::Screens Screens() const;
  SceneFlow::Views Views() const;
  void OnTutorialDue(IngameManager& level);
  void OnTutorialShown();
  void InitializeAds();
  engine::Routine CRBuildShopStage();
  void HandleBackKey();
  void DoBackAction(ScreenStack::BackAction action, IngameManager* level);

  // False for a director that lost to the run's first one and is being destroyed.
  bool registered_ = false;
  ScreenStack screens_;
  SceneFlow sceneFlow_;
};
