// Runs the real executable in a window through the game's own screens and checks each
// screenshot by region: the heavy title and the way into play on the home screen, the HUD's
// light pause button, the warm edges of fire mode, the revive card, both end screens with
// their results card and the buttons clear of the middle, and the layout inside a simulated
// notch. Skipped without a display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/storage/prefs_store.h"
#include "picture.h"

namespace fs = std::filesystem;

namespace {

using gui_test::Describe;
using gui_test::Picture;
using gui_test::Rgb;

int Brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    dir_ = fs::temp_directory_path() / ("vorlintz-screens-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // A saved game that starts at `level` (past the tutorial's levels when above 9).
  void SaveLevel(int level) {
    auto store = engine::PrefsStore::Open(dir_);
    store->SetInt("DURNWICK_SAVED_LEVEL", level);
  }
  // Authored data with fire reached after a handful of smashes, so a short hold shows it.
  std::string QuickFireData() {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    for (const char* file : {"levels.json", "settings.json"})
      fs::copy_file(fs::path(VORLINTZ_DATA_DIR) / file, data / file);
    std::ofstream(data / "tuning.json") << R"({"ball": {"timeCountToEnableImmortalMode": 0.2}})";
    return data.string();
  }
  // Plays `script`, one command a line in time order; "DIR/" in it stands for this test's
  // folder (where screenshots go). The run ends cleanly or the test fails.
  void Run(std::string script, const std::string& flags = "") {
    for (std::size_t at = script.find("DIR/"); at != std::string::npos; at = script.find("DIR/", at))
      script.replace(at, 4, dir_.string() + "/");
    std::ofstream(dir_ / "script.txt") << script;
    const std::string cmd = std::string("'") + VORLINTZ_EXE +
                            "' --fixed-dt 0.0166667 --seed 4 --services none --ads none --prefs '" +
                            dir_.string() + "' --script '" + (dir_ / "script.txt").string() + "' " + flags +
                            " --log-level warn 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  fs::path Shot(const std::string& name) const { return dir_ / name; }

 private:
  fs::path dir_;
};

TEST_F(GameScreens, HomeShowsAHeavyTitleAVisibleGearAndTheWayIn) {
  Run("1.0 screenshot DIR/home.png\n1.1 quit\n");
  const Picture home(Shot("home.png"));
  ASSERT_TRUE(home.ok());
  // The title's letters are heavy enough that a strip through them is mostly white.
  const Rgb title = home.Mean(0.22f, 0.125f, 0.78f, 0.155f);
  EXPECT_GT(Brightness(title), 190) << "title " << Describe(title);
  // The gear's face is white, not a light blue lost in the sky.
  const Rgb gear = home.Mean(0.86f, 0.035f, 0.90f, 0.045f);
  EXPECT_GT(gear.r, 235) << "gear face " << Describe(gear);
  // PLAY stays coral; the prompt below it is white, not greyed out.
  const Rgb play = home.Mean(0.30f, 0.78f, 0.40f, 0.82f);
  EXPECT_GT(play.r, 230) << "play " << Describe(play);
  EXPECT_LT(play.g, 140) << "play " << Describe(play);
}

TEST_F(GameScreens, TheHudKeepsALightPauseButtonOnANightBand) {
  SaveLevel(60);
  Run("0.8 click Canvas/Home/Play\n3.0 screenshot DIR/hud.png\n3.1 quit\n");
  const Picture hud(Shot("hud.png"));
  ASSERT_TRUE(hud.ok());
  const Rgb pause = hud.Mean(0.07f, 0.125f, 0.09f, 0.145f);
  EXPECT_GT(Brightness(pause), 180) << "pause face " << Describe(pause);
}

TEST_F(GameScreens, FireWarmsTheScreensEdges) {
  SaveLevel(60);
  const std::string data = QuickFireData();
  Run("0.8 click Canvas/Home/Play\n3.4 screenshot DIR/cool.png\n3.5 press\n5.0 screenshot DIR/fire.png\n5.1 "
      "quit\n",
      "--data '" + data + "'");
  const Picture cool(Shot("cool.png"));
  const Picture fire(Shot("fire.png"));
  ASSERT_TRUE(cool.ok() && fire.ok());
  // The left edge halfway down: sky before, a warm glow while the ball burns.
  const Rgb before = cool.Mean(0.0f, 0.55f, 0.03f, 0.65f);
  const Rgb during = fire.Mean(0.0f, 0.55f, 0.03f, 0.65f);
  EXPECT_GT(during.r - during.b, before.r - before.b + 25)
      << "edge before " << Describe(before) << ", during " << Describe(during);
}

TEST_F(GameScreens, TheReviveCardAndBothEndScreensKeepTheMiddleForTheBall) {
  SaveLevel(300);
  // Hold into a deadly ring, give up the offer, and read the end screen.
  Run("0.8 click Canvas/Home/Play\n3.5 press\n4.3 release\n5.8 screenshot DIR/revive.png\n"
      "5.9 click Canvas/Ingame/Revive/Close\n7.0 screenshot DIR/failed.png\n7.1 quit\n");
  const Picture revive(Shot("revive.png"));
  ASSERT_TRUE(revive.ok());
  const Rgb card = revive.Mean(0.15f, 0.30f, 0.25f, 0.34f);
  EXPECT_GT(Brightness(card), 225) << "revive card " << Describe(card);

  const Picture failed(Shot("failed.png"));
  ASSERT_TRUE(failed.ok());
  // The results card hangs below the level number, light against the veil.
  const Rgb results = failed.Mean(0.08f, 0.335f, 0.12f, 0.355f);
  EXPECT_GT(Brightness(results), 225) << "results card " << Describe(results);
  // The replay button stands on the bottom, coral.
  const Rgb replay = failed.Mean(0.47f, 0.925f, 0.53f, 0.94f);
  EXPECT_GT(replay.r, 220) << "replay " << Describe(replay);
  EXPECT_LT(replay.g, 150) << "replay " << Describe(replay);
}

TEST_F(GameScreens, ACompletedLevelShowsItsCardAndLeavesTheBallUncovered) {
  SaveLevel(30);
  Run("0.8 click Canvas/Home/Play\n3.5 press\n7.0 release\n7.5 screenshot DIR/done.png\n7.6 quit\n");
  const Picture done(Shot("done.png"));
  ASSERT_TRUE(done.ok());
  const Rgb results = done.Mean(0.08f, 0.335f, 0.12f, 0.355f);
  EXPECT_GT(Brightness(results), 225) << "results card " << Describe(results);
  // Between the card and the buttons nothing of the interface is drawn: the middle column
  // shows the scene (the ball on the tower's foot), not a light control face.
  const Rgb middle = done.Mean(0.30f, 0.55f, 0.34f, 0.62f);
  EXPECT_LT(Brightness(middle), 225) << "middle " << Describe(middle);
}

TEST_F(GameScreens, ANotchAndAHomeIndicatorPushTheControlsInside) {
  Run("1.0 screenshot DIR/notch.png\n1.1 quit\n", "--window 540x1170 --safe-area 88,68");
  const Picture notch(Shot("notch.png"));
  ASSERT_TRUE(notch.ok());
  ASSERT_EQ(notch.height(), 1170);
  // The rate button's gold face sits below the notch, and nothing but sky is inside it.
  const Rgb underNotch = notch.Mean(0.09f, 0.02f, 0.13f, 0.06f);
  const Rgb rate = notch.Mean(0.09f, 0.10f, 0.13f, 0.12f);
  EXPECT_GT(underNotch.b, underNotch.g) << "sky in the notch " << Describe(underNotch);
  EXPECT_GT(rate.r, 220) << "rate button " << Describe(rate);
  EXPECT_LT(rate.b, 120) << "rate button " << Describe(rate);
}

}  // namespace
