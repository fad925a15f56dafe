// Runs the real executable in a window and photographs the character shop on an owned page
// and on a locked one. Each check looks at a region's colour: the turning ball in its own
// colours or as a dark silhouette under a white lock, and the action button's face (green to
// select, coral to buy). Skipped without a display.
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

constexpr Rgb kSilhouette{41, 43, 77};
constexpr Rgb kSelectFace{61, 209, 117};
constexpr Rgb kBuyFace{255, 102, 92};

TEST(ShopScreenshots, OwnedBallsTurnInTheirColoursLockedOnesAreSilhouettes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("vorlintz-shop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "shop.txt");
    script << "1.0 click Canvas/ServicesSignIn/Card/SignIn\n"
           << "2.0 click Canvas/Home/Shop\n"
           << "3.0 click Canvas/CharacterShop/Panel/Next\n"
           << "4.5 screenshot " << (dir / "owned.png").string() << "\n"
           << "4.6 click Canvas/CharacterShop/Panel/Next\n"
           << "6.0 screenshot " << (dir / "locked.png").string() << "\n"
           << "6.1 quit\n";
  }
  const std::string cmd = std::string("'") + VORLINTZ_EXE + "' --fixed-dt 0.0166667 --seed 1 --prefs '" +
                          dir.string() + "' --script '" + (dir / "shop.txt").string() +
                          "' --log-level warn 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // Page 1, the candy ball: red and white stripes, lit; the button selects it.
  const Picture owned(dir / "owned.png");
  ASSERT_TRUE(owned.ok());
  const Rgb candy = owned.Mean(0.40f, 0.42f, 0.60f, 0.50f);
  EXPECT_GT(candy.r, candy.b + 40) << "candy ball " << Describe(candy);
  EXPECT_FALSE(Near(candy, kSilhouette, 40)) << "an owned ball is not a silhouette " << Describe(candy);
  const Rgb select = owned.Mean(0.65f, 0.72f, 0.72f, 0.74f);
  EXPECT_TRUE(Near(select, kSelectFace, 25)) << "SELECT button " << Describe(select);

  // Page 2, locked: the silhouette round a white lock, and a coral price button.
  const Picture locked(dir / "locked.png");
  ASSERT_TRUE(locked.ok());
  const Rgb body = locked.Mean(0.40f, 0.50f, 0.44f, 0.52f);
  EXPECT_TRUE(Near(body, kSilhouette, 12)) << "silhouette " << Describe(body);
  const Rgb lock = locked.Mean(0.49f, 0.475f, 0.51f, 0.48f);
  EXPECT_GT(lock.r + lock.g + lock.b, 3 * 200) << "lock " << Describe(lock);
  const Rgb buy = locked.Mean(0.65f, 0.72f, 0.72f, 0.74f);
  EXPECT_TRUE(Near(buy, kBuyFace, 25)) << "price button " << Describe(buy);
  // The window around the ball keeps its own colour: the render target is clear there.
  const Rgb window = locked.Mean(0.20f, 0.55f, 0.25f, 0.60f);
  EXPECT_TRUE(Near(window, Rgb{229, 232, 252}, 15)) << "page window " << Describe(window);

  fs::remove_all(dir);
}

}  // namespace
