// Runs the real executable in a window on the engine demo scene, takes a screenshot through
// a script, and checks that the expected colours sit in the expected regions. Skipped when
// there is no display.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const fs::path& file) {
    int channels = 0;
    data_ = stbi_load(file.c_str(), &w_, &h_, &channels, 3);
  }
  ~Picture() { stbi_image_free(data_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return data_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Mean colour of a box given in fractions of the picture (x0, y0 from the top-left).
  Rgb Mean(float x0, float y0, float x1, float y1) const {
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(h_));
         y < static_cast<int>(y1 * static_cast<float>(h_)); ++y)
      for (int x = static_cast<int>(x0 * static_cast<float>(w_));
           x < static_cast<int>(x1 * static_cast<float>(w_)); ++x) {
        const unsigned char* p =
            data_ +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 3;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++n;
      }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }

 private:
  int w_ = 0;
  int h_ = 0;
  unsigned char* data_ = nullptr;
};

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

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
