// Runs the real executable in a window and photographs the system sheets over the home
// screen: the game-services sign-in, achievements and leaderboard screens, and the share
// panel. Each check looks at a region's colour: the light card, its blue buttons, and the
// share panel's thumbnail, which shows the game rather than the card. Skipped without a display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "picture.h"

namespace fs = std::filesystem;

namespace {

using gui_test::Describe;
using gui_test::Near;
using gui_test::Picture;
using gui_test::Rgb;

constexpr Rgb kCard{247, 247, 250};
constexpr Rgb kAccent{26, 115, 232};

TEST(SystemSheetScreenshots, SignInScreensAndSharePanelDrawOverTheGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("vorlintz-sheets-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "sheets.txt");
    script << "1.5 screenshot " << (dir / "signin.png").string() << "\n"
           << "1.6 click Canvas/ServicesSignIn/Card/SignIn\n"
           << "2.5 click Canvas/Home/Menu\n"
           << "3.5 click Canvas/Home/Column/Achievements\n"
           << "4.5 screenshot " << (dir / "achievements.png").string() << "\n"
           << "4.6 back\n"
           << "5.0 click Canvas/Home/Column/Leaderboard\n"
           << "6.0 screenshot " << (dir / "leaderboards.png").string() << "\n"
           << "6.1 back\n"
           << "6.5 click Canvas/Home/Shares/NativeShare\n"
           << "7.5 screenshot " << (dir / "share.png").string() << "\n"
           << "7.6 quit\n";
  }
  const std::string cmd = std::string("'") + VORLINTZ_EXE + "' --fixed-dt 0.0166667 --seed 1 --prefs '" +
                          dir.string() + "' --script '" + (dir / "sheets.txt").string() +
                          "' --log-level warn 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const Picture signIn(dir / "signin.png");
  ASSERT_TRUE(signIn.ok());
  EXPECT_TRUE(Near(signIn.Mean(0.15f, 0.37f, 0.85f, 0.39f), kCard, 12))
      << "sign-in card " << Describe(signIn.Mean(0.15f, 0.37f, 0.85f, 0.39f));
  EXPECT_TRUE(Near(signIn.Mean(0.53f, 0.57f, 0.57f, 0.61f), kAccent, 30))
      << "Sign in button " << Describe(signIn.Mean(0.53f, 0.57f, 0.57f, 0.61f));
  // The veil dims the game around the sheet.
  const Rgb corner = signIn.Mean(0.0f, 0.45f, 0.05f, 0.50f);
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160) << "veil " << Describe(corner);

  const Picture achievements(dir / "achievements.png");
  ASSERT_TRUE(achievements.ok());
  EXPECT_TRUE(Near(achievements.Mean(0.3f, 0.20f, 0.7f, 0.21f), kCard, 12))
      << "achievements card " << Describe(achievements.Mean(0.3f, 0.20f, 0.7f, 0.21f));
  EXPECT_TRUE(Near(achievements.Mean(0.40f, 0.75f, 0.60f, 0.78f), kAccent, 30))
      << "Close button " << Describe(achievements.Mean(0.40f, 0.75f, 0.60f, 0.78f));

  const Picture leaderboards(dir / "leaderboards.png");
  ASSERT_TRUE(leaderboards.ok());
  const Rgb board = leaderboards.Mean(0.12f, 0.362f, 0.25f, 0.372f);
  EXPECT_TRUE(Near(board, kCard, 12)) << "leaderboards card " << Describe(board);

  const Picture share(dir / "share.png");
  ASSERT_TRUE(share.ok());
  // The thumbnail of the captured home screen: the sky's blue, not the card's white.
  const Rgb thumbnail = share.Mean(0.40f, 0.28f, 0.60f, 0.32f);
  EXPECT_GT(thumbnail.b, thumbnail.r + 20) << "thumbnail " << Describe(thumbnail);
  EXPECT_TRUE(Near(share.Mean(0.17f, 0.69f, 0.45f, 0.73f), kAccent, 30))
      << "Copy text " << Describe(share.Mean(0.17f, 0.69f, 0.45f, 0.73f));
  EXPECT_TRUE(fs::exists(dir / "screenshot.png"));
  EXPECT_TRUE(fs::exists(dir / "services.db"));

  fs::remove_all(dir);
}

}  // namespace
