#pragma once
// A screenshot read back for region checks: mean colours of boxes given in fractions of the
// picture, compared with a tolerance.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb_image.h>

namespace gui_test {

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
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
  // Fraction (0 to 1) of a box's pixels for which `test` holds: a shape's colours, wherever
  // in the box it stands.
  template <class Test>
  float Share(float x0, float y0, float x1, float y1, Test&& test) const {
    long hits = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * static_cast<float>(h_));
         y < static_cast<int>(y1 * static_cast<float>(h_)); ++y)
      for (int x = static_cast<int>(x0 * static_cast<float>(w_));
           x < static_cast<int>(x1 * static_cast<float>(w_)); ++x) {
        const unsigned char* p =
            data_ +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 3;
        hits += test(Rgb{p[0], p[1], p[2]}) ? 1 : 0;
        ++n;
      }
    return n == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(n);
  }

 private:
  int w_ = 0;
  int h_ = 0;
  unsigned char* data_ = nullptr;
};

inline bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace gui_test
