#pragma once
// SettingPanel: the settings overlay of the home screen — switches for music, sound and
// vibration, each showing an on or an off face that follows the preferences whenever the
// panel opens and after every switch. The director shows and hides it (OnSetting,
// OnSettingClosed); part of the persistent interface.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

// One face of a switch: the icon glyph, the tint of its badge and state pill, and the state word.
struct SettingFace {
  std::string glyph;
  glm::vec4 color{1.0f};
  std::string caption;
};

// Where a switch shows its face. Any part may be missing.
struct SettingSwitchView {
  engine::Text* icon = nullptr;
  engine::UiImage* badge = nullptr;
  engine::Text* state = nullptr;
  engine::UiImage* pill = nullptr;

  void Show(const SettingFace& face) const;
  void Remap(const engine::Remap& remap);
};

class SettingPanel : public engine::Behaviour<SettingPanel> {
 public:
  static constexpr int kOn = 0;
  static constexpr int kOff = 1;

  // ---- authored: entry kOn is the on face, kOff the off face ----
  std::array<SettingFace, 2> music;
  std::array<SettingFace, 2> sound;
  SettingSwitchView musicIcon;
  SettingSwitchView soundIcon;
  std::array<SettingFace, 2> vibration;
  SettingSwitchView vibrationImage;

  void ToggleMusic();
  void Togglesound();
  void ToggleVibration();
  void Close();

  // The face each switch should show for the preferences as they are now.
  static int MusicFace();
  static int SoundFace();
  static int VibrationFace();

  void OnEnable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void Refresh();
};
