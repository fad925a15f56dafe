// Runs the real executable in a window on the engine demo scene, takes a screenshot through
// a script, and checks that the expected colours sit in the expected regions. Skipped when
// there is no display.
#include <array>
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

TEST(EngineDemoScreenshot, ShowsGradientMeshesFillAndButton) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("vorlintz-demo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "demo.png";
  {
    std::ofstream script(dir / "demo.txt");
    script << "0.5 screenshot " << shot.string() << "\n0.6 quit\n";
  }
  const std::string cmd =
      std::string("'") + VORLINTZ_EXE + "' --scene engine-demo --fixed-dt 0.0166667 --seed 1" + " --prefs '" +
      dir.string() + "' --script '" + (dir / "demo.txt").string() + "' --log-level warn 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Picture pic(shot);
  ASSERT_TRUE(pic.ok()) << "no screenshot at " << shot;
  EXPECT_EQ(pic.width(), 540);
  EXPECT_EQ(pic.height(), 960);

  // Left edge strips are background only: blue near the top, pink near the bottom.
  const Rgb top = pic.Mean(0.0f, 0.02f, 0.04f, 0.06f);
  const Rgb bottom = pic.Mean(0.0f, 0.94f, 0.04f, 0.98f);
  EXPECT_GT(top.b, top.r + 60) << "top " << Describe(top);
  EXPECT_GT(bottom.r, bottom.b) << "bottom " << Describe(bottom);
  EXPECT_GT(bottom.r, 200) << "bottom " << Describe(bottom);

  // The front of the lowest ring of lit boxes: yellow, lit (bright red and green, little blue).
  const Rgb ring = pic.Mean(0.40f, 0.64f, 0.60f, 0.67f);
  EXPECT_GT(ring.r, 180) << "ring " << Describe(ring);
  EXPECT_GT(ring.g, 130) << "ring " << Describe(ring);
  EXPECT_LT(ring.b, 90) << "ring " << Describe(ring);

  // The filled part of the progress bar is green; the unfilled end is pale.
  const Rgb filled = pic.Mean(0.30f, 0.785f, 0.45f, 0.795f);
  EXPECT_TRUE(Near(filled, {64, 217, 115}, 45)) << "fill " << Describe(filled);
  const Rgb empty = pic.Mean(0.70f, 0.785f, 0.80f, 0.795f);
  EXPECT_GT(empty.b, filled.b + 60) << "unfilled " << Describe(empty);

  // The button is coral red.
  const Rgb button = pic.Mean(0.33f, 0.85f, 0.38f, 0.89f);
  EXPECT_GT(button.r, 200) << "button " << Describe(button);
  EXPECT_LT(button.g, 130) << "button " << Describe(button);

  fs::remove_all(dir);
}

}  // namespace
