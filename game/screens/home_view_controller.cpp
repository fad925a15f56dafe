/*
 * Drives the home screen: what it refreshes as it comes and goes, what its buttons do, and its two
 * timed effects, the folding column and the pulsing prompt. Each enabling slides the level label
 * in, sets the sound and music switches from the sound manager and starts the pulse; disabling
 * puts the label back off the edge for the next slide. The level number is filled in separately by
 * OnShow. Button handlers pass their work to the event hub, the sound manager, the Play services
 * script or the platform, while the column's direction is kept here as a sign that flips at each
 * press.
 */
#include "game/screens/home_view_controller.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/easy_type.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/view_manager.h"
#include "game/services/google_play_script.h"
#include "game/services/services_manager.h"
#include "game/services/sound_manager.h"
#include "platform/display.h"

namespace {

constexpr int kFirstLevel = 1;

// Null when there is no services manager, so callers test the result before they use it.
Kelvaro::SoundManager* Sound() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->SoundManager() : nullptr;
}

void ClickSound() {
  if (ViewManager* director = ViewManager::Instance()) director->PlayClickButtonSound();
}

void SetActive(engine::Node* n, bool on) {
  if (n) n->SetActive(on);
}

}  // namespace

// Swaps each authored pointer for the one the remap gives. A pointer field added to the class
// needs its line here too, or it keeps its old target; the package id and the two turn signs are
// plain values and need none.
void HomeViewController::RemapReferences(const engine::Remap& remap) {
  currentLevelTxtTrans = remap(currentLevelTxtTrans);
  tapToPlayTextTrans = remap(tapToPlayTextTrans);
  settingButtonViewTrans = remap(settingButtonViewTrans);
  soundButtonsTrans = remap(soundButtonsTrans);
  musicButtonsTrans = remap(musicButtonsTrans);
  leaderBoardViewTrans = remap(leaderBoardViewTrans);
  achievementButtonViewTrans = remap(achievementButtonViewTrans);
  soundOnButtonView = remap(soundOnButtonView);
  soundOffButtonView = remap(soundOffButtonView);
  musicOnButtonView = remap(musicOnButtonView);
  musicOffButtonView = remap(musicOffButtonView);
  tapToPlayText = remap(tapToPlayText);
  currentLevelTxt = remap(currentLevelTxt);
}

// ------------------------------------------------------------------------------ showing

void HomeViewController::OnEnable() {
  ViewManager* director = ViewManager::Instance();
  // The slide starts from wherever the label stands, which is the hidden x only because OnDisable
  // put it there. Only x travels, from 783 to 0; y keeps its authored value.
  if (director && currentLevelTxtTrans) {
    const glm::vec2 at = currentLevelTxtTrans->anchoredPosition();
    director->MoveRect(currentLevelTxtTrans, at, {0.0f, at.y}, ViewManager::kSlideTime);
  }
  // The switches show the settings as they are now: the settings panel may have changed them
  // while this screen was away.
  if (Kelvaro::SoundManager* sound = Sound()) {
    const bool soundOff = sound->IsSoundOff();
    SetActive(soundOnButtonView, !soundOff);
    SetActive(soundOffButtonView, soundOff);
    const bool musicOff = sound->IsMusicOff();
    SetActive(musicOnButtonView, !musicOff);
    SetActive(musicOffButtonView, musicOff);
  }
  // This null check also covers the pulse routines, which use the text without testing it again.
  if (tapToPlayText) StartRoutine(CRFadingTapToPlayText());
}

// Without this reset the label would still be at x 0 at the next enabling, and its slide would
// cover no distance.
void HomeViewController::OnDisable() {
  if (currentLevelTxtTrans) {
    const glm::vec2 at = currentLevelTxtTrans->anchoredPosition();
    currentLevelTxtTrans->SetAnchoredPosition({kLevelLabelHiddenX, at.y});
  }
}

void HomeViewController::OnShow() {
  const int level = PlayerPrefsController::GetSavedLevel(kFirstLevel);
  if (currentLevelTxt) currentLevelTxt->SetText(std::to_string(level));
}

// ------------------------------------------------------------------------------ controls

void HomeViewController::PlayBtn() { EventManager::GetInstance()->CallPlayBtn(); }

void HomeViewController::ChooseCharacter() { EventManager::GetInstance()->CallCharacterShop(); }

void HomeViewController::SettingClicked() { EventManager::GetInstance()->CallSetting(); }

void HomeViewController::SettingBtn() {
  // The sign flips before the routine is started, because the routine picks its target from it.
  // From the initial 1, the first press gives -1 and target 0 (out), the second gives 1 and target
  // -150 (in).
  settingButtonTurn = -settingButtonTurn;
  StartRoutine(CRHandleSettingBtn());
}

void HomeViewController::ServicesBtn() { servicesButtonTurn = -servicesButtonTurn; }

void HomeViewController::ToggleSound() {
  ClickSound();
  Kelvaro::SoundManager* sound = Sound();
  if (!sound) return;
  sound->ToggleSound();
  // The state is read back from the manager rather than worked out from the icons, so the pair
  // matches the real setting, and one of the two icons is on while the other is off.
  const bool off = sound->IsSoundOff();
  SetActive(soundOnButtonView, !off);
  SetActive(soundOffButtonView, off);
}

void HomeViewController::ToggleMusic() {
  ClickSound();
  Kelvaro::SoundManager* sound = Sound();
  if (!sound) return;
  sound->ToggleMusic();
  const bool off = sound->IsMusicOff();
  SetActive(musicOffButtonView, off);
  SetActive(musicOnButtonView, !off);
}

void HomeViewController::AchievementClicked() {
  ClickSound();
  GooglePlayScript::ShowAchievement();
}

void HomeViewController::LeaderBoardClicked() {
  ClickSound();
  GooglePlayScript::ShowLeaderboard();
}

// The market scheme addresses the Play Store app on Android, which looks the game up by its
// package id.
std::string HomeViewController::StoreLink() const { return "market://details?id=" + storePackageId; }

void HomeViewController::RateClicked() {
  ClickSound();
  platform::OpenUrl(StoreLink());
}

void HomeViewController::NativeShareBtn() { ClickSound(); }

void HomeViewController::FacebookShareBtn() { ClickSound(); }

void HomeViewController::TwitterShareBtn() { ClickSound(); }

void HomeViewController::CloseSettingViewBtn() { ClickSound(); }

// ------------------------------------------------------------------------------ routines

void HomeViewController::SlideColumnButton(engine::RectTransform* button, float targetX) {
  ViewManager* director = ViewManager::Instance();
  if (!director || !button) return;
  // Starting from the current position lets a button caught halfway turn back from where it is
  // instead of jumping to the far end first.
  const glm::vec2 at = button->anchoredPosition();
  director->MoveRect(button, at, {targetX, at.y}, ViewManager::kSlideTime);
}

engine::Routine HomeViewController::CRHandleSettingBtn() {
  ClickSound();
  // Chosen once, before the first wait, so a later press cannot change the direction of a pass
  // already under way; that press starts a pass of its own.
  const float targetX = settingButtonTurn == -1 ? kColumnOutX : kColumnInX;
  for (engine::RectTransform* button :
       {leaderBoardViewTrans, achievementButtonViewTrans, soundButtonsTrans, musicButtonsTrans}) {
    SlideColumnButton(button, targetX);
    // The wait follows each button, so the four slides are asked for at about 0, 0.08, 0.16 and
    // 0.24 seconds.
    co_await engine::WaitSeconds{kColumnStagger};
  }
}

engine::Routine HomeViewController::CRFadeText(glm::vec4 from, glm::vec4 to, float seconds) {
  float t = 0.0f;
  while (t < seconds) {
    t += engine::Time::deltaTime();
    // The last frame usually overshoots: with 0.3 seconds to fill, a t of 0.32 would give 1.07,
    // and the cap keeps the colour from running past its end value. A length of zero skips the
    // loop, so there is no division by zero.
    const float f = EasyType::MatchedLerpType(LerpType::Linear, std::min(1.0f, t / seconds));
    tapToPlayText->SetColor(from + f * (to - from));
    co_await engine::NextFrame{};
  }
}

engine::Routine HomeViewController::CRFadingTapToPlayText() {
  // The colour is read once and both ends share its red, green and blue, so just the alpha moves,
  // between 0.25 and 0.75. A tint set from elsewhere during the pulse is overwritten on the next
  // frame.
  const glm::vec4 c = tapToPlayText->color();
  const glm::vec4 low{c.r, c.g, c.b, kPulseLowAlpha};
  const glm::vec4 high{c.r, c.g, c.b, kPulseHighAlpha};
  // The loop has no exit of its own. Each fade is awaited to its end before the next begins, and
  // one begins at the alpha where the other stopped, so the pulse has no jump.
  for (;;) {
    co_await CRFadeText(low, high, kPulseHalfTime);
    co_await CRFadeText(high, low, kPulseHalfTime);
  }
}
