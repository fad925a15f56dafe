#include "game/screens/view_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "game/foundation/event_manager.h"
#include "game/home/home_manager.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/first_run_grants.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/ingame_view_controller.h"
#include "game/screens/loading_view_controller.h"
#include "game/screens/pause_panel.h"
#include "game/screens/setting_panel.h"
#include "game/screens/toast.h"
#include "game/screens/tutorial_panel.h"
#include "game/screens/ui_routines.h"
#include "game/services/coin_shop.h"
#include "game/services/demo_vibration.h"
#include "game/services/services_manager.h"
#include "game/services/shop_frame.h"
#include "game/services/sound_manager.h"
#include "platform/advertising.h"
#include "platform/display.h"
#include "platform/system_sheets.h"

namespace {

engine::Node* NodeOf(const engine::Component* c) { return c ? c->node() : nullptr; }

bool Shown(const engine::Component* screen) { return screen && screen->node()->activeSelf(); }

EventManager& Hub() { return *EventManager::GetInstance(); }

Kelvaro::SoundManager* Sound() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->SoundManager() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------ lifecycle

void ViewManager::Awake() {
  registered_ = RegisterInstance(this);
  if (!registered_) return;
  if (!node()->parent()) world()->DontDestroyOnLoad(node());
}

void ViewManager::OnEnable() {
  if (!registered_) return;
  EventManager& hub = Hub();
  hub.OnPlayClicked.Add<&ViewManager::PlayBtn>(this);
  hub.OnCharacterShopOpen.Add<&ViewManager::CharacterShopClicked>(this);
  hub.OnCoinShop.Add<&ViewManager::CoinShopClicked>(this);
  hub.OnSetting.Add<&ViewManager::SettingClicked>(this);
  hub.OnPause.Add<&ViewManager::PauseClicked>(this);
  hub.OnPauseClosed.Add<&ViewManager::PauseClosed>(this);
  hub.OnCoinShopClosed.Add<&ViewManager::CoinShopClosed>(this);
  hub.OnSettingClosed.Add<&ViewManager::SettingClosed>(this);
  hub.OnCharacterShopClosed.Add<&ViewManager::CharacterShopClosed>(this);
  hub.OnTutorial.Add<&ViewManager::ShowTutorial>(this);
  hub.OnTutorialClose.Add<&ViewManager::ShowTutorialClose>(this);
  IngameManager::SceneStarted.Add<&ViewManager::OnLoadingSceneDone>(this);
  IngameManager::TutorialDue.Add<&ViewManager::OnTutorialDue>(this);
  IngameManager::TutorialShown.Add<&ViewManager::OnTutorialShown>(this);
  HomeManager::SceneStarted.Add<&ViewManager::OnLoadingSceneDone>(this);
  HomeManager::PlayerColorAsked.Add<&ViewManager::SetPlayerColor>(this);
}

void ViewManager::OnDisable() {
  if (!registered_) return;
  EventManager& hub = Hub();
  hub.OnPlayClicked.Remove<&ViewManager::PlayBtn>(this);
  hub.OnCharacterShopOpen.Remove<&ViewManager::CharacterShopClicked>(this);
  hub.OnCoinShop.Remove<&ViewManager::CoinShopClicked>(this);
  hub.OnSetting.Remove<&ViewManager::SettingClicked>(this);
  hub.OnPause.Remove<&ViewManager::PauseClicked>(this);
  hub.OnPauseClosed.Remove<&ViewManager::PauseClosed>(this);
  hub.OnCoinShopClosed.Remove<&ViewManager::CoinShopClosed>(this);
  hub.OnSettingClosed.Remove<&ViewManager::SettingClosed>(this);
  hub.OnCharacterShopClosed.Remove<&ViewManager::CharacterShopClosed>(this);
  hub.OnTutorial.Remove<&ViewManager::ShowTutorial>(this);
  hub.OnTutorialClose.Remove<&ViewManager::ShowTutorialClose>(this);
  IngameManager::SceneStarted.Remove<&ViewManager::OnLoadingSceneDone>(this);
  IngameManager::TutorialDue.Remove<&ViewManager::OnTutorialDue>(this);
  IngameManager::TutorialShown.Remove<&ViewManager::OnTutorialShown>(this);
  HomeManager::SceneStarted.Remove<&ViewManager::OnLoadingSceneDone>(this);
  HomeManager::PlayerColorAsked.Remove<&ViewManager::SetPlayerColor>(this);
}

void ViewManager::Start() {
  if (!registered_) return;
  screens_.SetLastScreen(NodeOf(homeViewControl));
  InitializeAds();
  FirstRunGrants::Apply();
  platform::KeepDisplayOn();
  if (Kelvaro::SoundManager* sound = Sound()) {
    sound->PlayMusic(sound->background, kMusicFadeInTime);
  } else {
    engine::log::Warn("screen director: no sound manager, so no background music");
  }
  StartRoutine(CRBuildShopStage());
}

engine::Routine ViewManager::CRBuildShopStage() {
  // The shop's 3D looks are not on Home: they wait until Home's first frame is shown.
  co_await engine::NextFrame{};
  if (characterShop) characterShop->BuildStage();
}

void ViewManager::OnDestroy() { UnregisterInstance(this); }

void ViewManager::RemapReferences(const engine::Remap& remap) {
  homeViewControl = remap(homeViewControl);
  loadingViewControl = remap(loadingViewControl);
  ingameViewControl = remap(ingameViewControl);
  coinshop = remap(coinshop);
  characterShop = remap(characterShop);
  setting = remap(setting);
  pause = remap(pause);
  tutorial = remap(tutorial);
  vibration = remap(vibration);
  toast = remap(toast);
  interfaceGroup = remap(interfaceGroup);
  screens_.RemapReferences(remap);
}

ScreenStack::Screens ViewManager::Screens() const {
  return {NodeOf(homeViewControl), NodeOf(characterShop), NodeOf(coinshop),
          NodeOf(setting),         NodeOf(pause),         NodeOf(tutorial)};
}

SceneFlow::Views ViewManager::Views() const {
  return {homeViewControl, loadingViewControl, ingameViewControl, interfaceGroup};
}

void ViewManager::InitializeAds() {
  platform::Advertising& ads = platform::Advertising::Get();
  if (!ads.IsInitialized()) ads.Initialize(adsSettings.gameId, adsSettings.testMode);
}

// Going to the background in the middle of play pauses the level, so the player comes back
// to the pause panel instead of to a ball that kept falling while nobody watched.
void ViewManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  IngameManager* level = IngameManager::Instance();
  if (level && level->IngameState() == Kelvaro::IngameState::Ingame_Playing) level->Pause();
}

// ------------------------------------------------------------------------------ scene flow

// The tutorial opens once per run of the application: the flag lives here, with the director,
// because the level manager is made anew for every attempt.
void ViewManager::OnTutorialDue(IngameManager& level) {
  if (!isTutorialShown) level.CallTutorial();
}

void ViewManager::OnTutorialShown() { isTutorialShown = true; }

void ViewManager::OnLoadingSceneDone(std::string_view sceneName) {
  sceneFlow_.SceneStarted(sceneName, Views());
}

void ViewManager::LoadScene(std::string_view sceneName, float delay) {
  if (!sceneFlow_.Request(sceneName, Views())) return;
  StartRoutine(SceneFlow::CRLoadingScene(*world(), std::string(sceneName), delay));
}

// ------------------------------------------------------------------------------ hub handlers

void ViewManager::PlayBtn() {
  PlayClickButtonSound();
  LoadScene(SceneFlow::kIngameScene, kSceneChangeDelay);
}

void ViewManager::CharacterShopClicked() {
  PlayClickButtonSound();
  if (characterShop) characterShop->BuildStage();
  screens_.OpenCharacterShop(Screens());
}

void ViewManager::CharacterShopClosed() {
  PlayClickButtonSound();
  screens_.CloseCharacterShop(Screens());
}

void ViewManager::SettingClicked() {
  PlayClickButtonSound();
  screens_.OpenSetting(Screens());
}

void ViewManager::SettingClosed() {
  PlayClickButtonSound();
  screens_.CloseSetting(Screens());
}

void ViewManager::CoinShopClicked() {
  PlayClickButtonSound();
  screens_.OpenCoinShop(Screens());
}

void ViewManager::CoinShopClosed() {
  PlayClickButtonSound();
  screens_.CloseCoinShop(Screens());
}

void ViewManager::PauseClicked() {
  PlayClickButtonSound();
  screens_.OpenPause(Screens());
}

// Entering play raises both closings, the pause panel's and the tutorial's, whichever was
// open: only a closing that takes down a panel on screen answers with the click, so one
// action clicks once and a level's start, which closes nothing, not at all.
void ViewManager::PauseClosed() {
  if (Shown(pause)) PlayClickButtonSound();
  screens_.ClosePause(Screens());
}

void ViewManager::ShowTutorial() {
  PlayClickButtonSound();
  screens_.OpenTutorial(Screens());
}

void ViewManager::ShowTutorialClose() {
  if (Shown(tutorial)) PlayClickButtonSound();
  screens_.CloseTutorial(Screens());
}

void ViewManager::PlayClickButtonSound() {
  if (Kelvaro::SoundManager* sound = Sound()) sound->PlayOneSound(sound->button);
}

// ------------------------------------------------------------------------------ back key

void ViewManager::Update() {
  if (registered_ && engine::Input::BackPressed()) HandleBackKey();
}

void ViewManager::HandleBackKey() {
  // A system sheet over the game (sign-in, the services' screens, sharing) takes the key
  // first, as the phone's own sheets do.
  if (platform::SystemSheets::CloseTopmost()) return;
  // From a scene-change request until the new scene's view is up the screen is on its way
  // out: a back press there could only pause a level that is being left (and hold the change
  // at time scale 0), open a second change, or quit from the loading screen because the home
  // view that started the change is still the last screen.
  if (sceneFlow_.InProgress()) return;
  // A video over the game has the back key to itself (its close control).
  if (platform::Advertising::Get().IsShowing()) return;
  if (IngameManager* level = IngameManager::Instance()) {
    DoBackAction(screens_.BackInLevel(level->IngameState(), Screens()), level);
  } else {
    DoBackAction(screens_.BackElsewhere(Screens()), nullptr);
  }
}

// `level` is the running level manager, or nullptr outside the level scene.
void ViewManager::DoBackAction(ScreenStack::BackAction action, IngameManager* level) {
  using Action = ScreenStack::BackAction;
  EventManager& hub = Hub();
  switch (action) {
    case Action::Nothing: return;
    case Action::PauseLevel:
      if (level) level->Pause();
      return;
    case Action::ResumeLevel:
      if (level) level->PauseClosed();
      return;
    case Action::CloseLevelTutorial:
      if (level) level->TutorialClosed();
      return;
    case Action::EndRun:
      if (level) level->GameOver();
      return;
    case Action::GoHome: LoadScene(SceneFlow::kHomeScene, kSceneChangeDelay); return;
    case Action::Quit:
      engine::TraceEvent("quit").Str("why", "back key on the home screen");
      engine::log::Info("back key on the home screen: quitting");
      world()->RequestQuit();
      return;
    case Action::CloseCharacterShop: hub.CallCharacterShopClosed(); return;
    case Action::CloseCoinShop: hub.CallCoinShopClosed(); return;
    case Action::ClosePause:
      // After Pause then Home the pause panel is still the last screen, though hidden: the
      // closing then takes nothing down and stays silent, but the player did press back.
      if (!Shown(pause)) PlayClickButtonSound();
      hub.CallPauseClosed();
      return;
    case Action::CloseSetting: hub.CallSettingClosed(); return;
  }
}

void ViewManager::SetPlayerColor() { look.SetPlayerColor(); }

// ------------------------------------------------------------------------------ UI routines

void ViewManager::MoveRect(engine::RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos,
                           float movingTime) {
  if (!rect) return;
  StartRoutine(UiRoutines::CRMovingRect(rect, startPos, endPos, movingTime));
}

void ViewManager::ScaleRect(engine::RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale,
                            float scalingTime) {
  if (!rect) return;
  StartRoutine(UiRoutines::CRScalingRect(rect, startScale, endScale, scalingTime));
}

void ViewManager::FadeImage(engine::Graphic* image, float startAlpha, float endAlpha, float fadingTime) {
  if (!image) return;
  StartRoutine(UiRoutines::CRFadingImage(image, startAlpha, endAlpha, fadingTime));
}
