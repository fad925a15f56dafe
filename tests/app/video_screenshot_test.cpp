// Runs the real executable in a window with the house video network: opens the coin shop,
// starts a rewarded video, closes it with its close control, and checks the pictures of the
// shop, of the spot playing (its sky, its tower, its close control once it is up) and of the
// game coming back. Skipped when there is no display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "picture.h"

namespace fs = std::filesystem;

namespace {

using gui_test::Describe;
using gui_test::Picture;
using gui_test::Rgb;

bool Coral(Rgb c) { return c.r > 190 && c.g < 150 && c.b < 150; }
bool SkyBlue(Rgb c) { return c.b > 190 && c.r < 150; }
bool White(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; }

// The coin shop's header band and its green video button.
void ExpectCoinShop(const Picture& pic, const char* when) {
  const Rgb header = pic.Mean(0.15f, 0.33f, 0.25f, 0.37f);
  EXPECT_GT(header.b, header.r + 80) << when << ": header " << Describe(header);
  const Rgb button = pic.Mean(0.40f, 0.60f, 0.70f, 0.64f);
  EXPECT_GT(button.g, button.r + 60) << when << ": video button " << Describe(button);
  EXPECT_GT(button.g, button.b + 40) << when << ": video button " << Describe(button);
}

TEST(VideoScreenshot, TheSpotPlaysOverTheCoinShopWithItsCloseControlAndTheShopComesBack) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("vorlintz-video-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path shop = dir / "shop.png";
  const fs::path early = dir / "early.png";
  const fs::path later = dir / "later.png";
  const fs::path after = dir / "after.png";
  {
    std::ofstream script(dir / "video.txt");
    script << "1.0 click Canvas/ServicesSignIn/Card/SignIn\n"
           << "2.0 click Canvas/Home/Shop\n"
           << "2.7 click Canvas/CharacterShop/Panel/GetCoins\n"
           << "3.2 screenshot " << shop.string() << "\n"
           << "3.4 click Canvas/CoinShop/Panel/Video\n"
           << "4.4 screenshot " << early.string() << "\n"
           << "9.6 screenshot " << later.string() << "\n"
           << "9.8 click AdPlayer/Video/Screen/Close\n"
           << "10.6 screenshot " << after.string() << "\n"
           << "10.8 quit\n";
  }
  const fs::path trace = dir / "trace.jsonl";
  const std::string cmd = std::string("'") + VORLINTZ_EXE +
                          "' --ads house --fixed-dt 0.0166667 --seed 1 --prefs '" + dir.string() +
                          "' --script '" + (dir / "video.txt").string() + "' --trace '" + trace.string() +
                          "' --log-level warn 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  {
    Picture pic(shop);
    ASSERT_TRUE(pic.ok()) << "no screenshot at " << shop;
    ExpectCoinShop(pic, "before the video");
  }
  {
    Picture pic(early);
    ASSERT_TRUE(pic.ok()) << "no screenshot at " << early;
    // The spot's own sky over the whole window, purple at the top.
    const Rgb sky = pic.Mean(0.35f, 0.005f, 0.65f, 0.02f);
    EXPECT_GT(sky.b, sky.g + 60) << "sky " << Describe(sky);
    EXPECT_GT(sky.r, sky.g) << "sky " << Describe(sky);
    // The tower below the title card: coral and sky-blue rings.
    EXPECT_GT(pic.Share(0.05f, 0.55f, 0.95f, 0.95f, Coral), 0.08f);
    EXPECT_GT(pic.Share(0.05f, 0.55f, 0.95f, 0.95f, SkyBlue), 0.08f);
    // No close control yet, and nothing of the coin shop shows through.
    EXPECT_LT(pic.Share(0.67f, 0.057f, 0.685f, 0.068f, White), 0.2f);
    const Rgb button = pic.Mean(0.40f, 0.60f, 0.70f, 0.64f);
    EXPECT_FALSE(button.g > button.r + 60 && button.g > button.b + 40) << "shop button " << Describe(button);
  }
  {
    Picture pic(later);
    ASSERT_TRUE(pic.ok()) << "no screenshot at " << later;
    EXPECT_GT(pic.Share(0.67f, 0.057f, 0.685f, 0.068f, White), 0.8f) << "the close control is up";
  }
  {
    Picture pic(after);
    ASSERT_TRUE(pic.ok()) << "no screenshot at " << after;
    ExpectCoinShop(pic, "after the video");
  }
  // Closed before its end: skipped, and no coins.
  std::ifstream in(trace);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(lines.find(R"("what":"result","result":"skipped")"), std::string::npos);
  EXPECT_EQ(lines.find(R"("ev":"reward")"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
