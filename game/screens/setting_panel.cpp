/*
 * Draws three switches from stored preferences and handles their buttons. The face functions turn
 * a preference into an index, kOn or kOff, into each switch's pair of authored faces. Refresh
 * redraws all three when the panel is enabled, while each toggle redraws just its own switch.
 * Music and sound are toggled through the sound manager, but vibration is written to the
 * preferences here.
 */
#include "game/screens/setting_panel.h"

#include "engine/storage/prefs_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/view_manager.h"
#include "game/services/services_manager.h"
#include "game/services/sound_manager.h"

namespace {

// Music and sound are on unless switched off; vibration is on only once switched on.
constexpr int kOnByDefault = 1;
constexpr int kOffByDefault = 0;

// Null when there is no services manager, so callers must test the result.
Kelvaro::SoundManager* Sound() {
  ServicesManager* services = ServicesManager::Instance();
  return services ? services->SoundManager() : nullptr;
}

void ClickSound() {
  if (ViewManager* director = ViewManager::Instance()) director->PlayClickButtonSound();
}

}  // namespace

void SettingSwitchView::Show(const SettingFace& face) const {
  if (icon) icon->SetText(face.glyph);
  if (badge) badge->SetColor(face.color);
  if (state) state->SetText(face.caption);
  if (pill) pill->SetColor(face.color);
}

void SettingSwitchView::Remap(const engine::Remap& remap) {
  icon = remap(icon);
  badge = remap(badge);
  state = remap(state);
  pill = remap(pill);
}

void SettingPanel::RemapReferences(const engine::Remap& remap) {
  musicIcon.Remap(remap);
  soundIcon.Remap(remap);
  vibrationImage.Remap(remap);
}

// Any stored value except 0 counts as on, and a preference never written reads as 1, so it shows
// on.
int SettingPanel::MusicFace() {
  return engine::Prefs::GetInt(PlayerPrefsController::Music_PPK, kOnByDefault) == 0 ? kOff : kOn;
}

int SettingPanel::SoundFace() {
  return engine::Prefs::GetInt(PlayerPrefsController::Sound_PPK, kOnByDefault) == 0 ? kOff : kOn;
}

// The test is reversed from music and sound: only 1 counts as on, so a stored 2 would show as off
// here but on there.
int SettingPanel::VibrationFace() {
  return engine::Prefs::GetInt(PlayerPrefsController::Vibration_PPK, kOffByDefault) == 1 ? kOn : kOff;
}

void SettingPanel::OnEnable() { Refresh(); }

void SettingPanel::Refresh() {
  musicIcon.Show(music[static_cast<std::size_t>(MusicFace())]);
  soundIcon.Show(sound[static_cast<std::size_t>(SoundFace())]);
  vibrationImage.Show(vibration[static_cast<std::size_t>(VibrationFace())]);
}

void SettingPanel::ToggleMusic() {
  ClickSound();
  if (Kelvaro::SoundManager* manager = Sound()) manager->ToggleMusic();
  // The face is read back from the preference rather than flipped, so with no sound manager the
  // switch keeps showing the stored setting.
  musicIcon.Show(music[static_cast<std::size_t>(MusicFace())]);
}

void SettingPanel::Togglesound() {
  ClickSound();
  if (Kelvaro::SoundManager* manager = Sound()) manager->ToggleSound();
  soundIcon.Show(sound[static_cast<std::size_t>(SoundFace())]);
}

void SettingPanel::ToggleVibration() {
  ClickSound();
  if (engine::Prefs::GetInt(PlayerPrefsController::Vibration_PPK, kOffByDefault) == 1) {
    // Any value other than 1 takes the other branch and becomes 1, matching how VibrationFace
    // reads it.
    engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 0);
    vibrationImage.Show(vibration[kOff]);
  } else {
    engine::Prefs::SetInt(PlayerPrefsController::Vibration_PPK, 1);
    vibrationImage.Show(vibration[kOn]);
  }
}

// Only announces the close through the hub; the panel does not hide itself.
void SettingPanel::Close() { EventManager::GetInstance()->CallSettingClosed(); }
