// The settings panel's switches: the faces follow the preferences each time the panel opens
// and after every switch, and the switches write the preferences.
#include "game/screens/setting_panel.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/storage/prefs_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow_fixture.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/view_manager.h"

namespace {

using flow_test::FlowTest;

constexpr std::string_view kMusic = PlayerPrefsController::Music_PPK;
constexpr std::string_view kSound = PlayerPrefsController::Sound_PPK;
constexpr std::string_view kVibration = PlayerPrefsController::Vibration_PPK;

struct IconCase {
  const char* name;
  std::optional<int> music, sound, vibration;  // nullopt: as the game left it at start-up
  bool musicOn, soundOn, vibrationOn;
};

class SettingIconsTest : public FlowTest, public ::testing::WithParamInterface<IconCase> {
 protected:
  SettingPanel& panel() { return *director().setting; }
  static void Expect(const SettingSwitchView& view, const SettingFace& face, const char* what) {
    EXPECT_EQ(view.icon->text(), face.glyph) << what;
    EXPECT_EQ(view.state->text(), face.caption) << what;
    EXPECT_EQ(view.badge->color(), face.color) << what;
  }
};

TEST_P(SettingIconsTest, ThePanelOpensWithTheFacesOfTheSettings) {
  StartAtHome();
  const IconCase& c = GetParam();
  if (c.music) engine::Prefs::SetInt(kMusic, *c.music);
  if (c.sound) engine::Prefs::SetInt(kSound, *c.sound);
  if (c.vibration) engine::Prefs::SetInt(kVibration, *c.vibration);

  Click("Canvas/Home/Settings");

  SettingPanel& p = panel();
  Expect(p.musicIcon, p.music[c.musicOn ? SettingPanel::kOn : SettingPanel::kOff], "music");
  Expect(p.soundIcon, p.sound[c.soundOn ? SettingPanel::kOn : SettingPanel::kOff], "sound");
  Expect(p.vibrationImage, p.vibration[c.vibrationOn ? SettingPanel::kOn : SettingPanel::kOff], "vibration");
}

INSTANTIATE_TEST_SUITE_P(
    Preferences, SettingIconsTest,
    ::testing::Values(
        // A fresh install: the facade has written vibration on by then; music and sound are on.
        IconCase{"FreshInstall", std::nullopt, std::nullopt, std::nullopt, true, true, true},
        IconCase{"AllOff", 0, 0, 0, false, false, false}, IconCase{"AllOn", 1, 1, 1, true, true, true},
        // Anything but 0 is on for music and sound; only exactly 1 is on for vibration.
        IconCase{"OddValues", 7, -2, 2, true, true, false}),
    [](const ::testing::TestParamInfo<IconCase>& p) { return std::string(p.param.name); });

TEST_F(FlowTest, TheSwitchesFlipTheirSettingAndFace) {
  StartAtHome();
  Click("Canvas/Home/Settings");
  SettingPanel& p = *director().setting;

  Click("Canvas/Settings/Panel/Vibration");
  EXPECT_EQ(engine::Prefs::GetInt(kVibration, -1), 0);
  EXPECT_EQ(p.vibrationImage.state->text(), p.vibration[SettingPanel::kOff].caption);
  Click("Canvas/Settings/Panel/Vibration");
  EXPECT_EQ(engine::Prefs::GetInt(kVibration, -1), 1);
  EXPECT_EQ(p.vibrationImage.state->text(), p.vibration[SettingPanel::kOn].caption);

  Click("Canvas/Settings/Panel/Music");
  EXPECT_EQ(engine::Prefs::GetInt(kMusic, -1), 0);
  EXPECT_EQ(p.musicIcon.state->text(), p.music[SettingPanel::kOff].caption);
  Click("Canvas/Settings/Panel/Sound");
  EXPECT_EQ(engine::Prefs::GetInt(kSound, -1), 0);
  EXPECT_EQ(p.soundIcon.icon->text(), p.sound[SettingPanel::kOff].glyph);
}

TEST_F(FlowTest, TheHomeSwitchesShowWhatTheSettingsPanelChanged) {
  StartAtHome();
  Click("Canvas/Home/Settings");
  Click("Canvas/Settings/Panel/Sound");
  Click("Canvas/Settings/Panel/Close");
  ViewManager& d = director();
  // The home view stays up under the panel; its switch is refreshed when it shows again.
  Click("Canvas/Home/Shop");
  Click("Canvas/CharacterShop/Panel/Close");
  EXPECT_TRUE(d.homeViewControl->soundOffButtonView->activeSelf());
  EXPECT_FALSE(d.homeViewControl->soundOnButtonView->activeSelf());
}

}  // namespace
