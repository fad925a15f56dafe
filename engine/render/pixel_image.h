#pragma once
// PixelImage: RGBA8 pixels, top row first — a framebuffer read back for a screenshot or a test.
// A plain value; WritePng saves one, EncodePngRgb makes the bytes of an opaque PNG and ReadPng
// loads one back (through stb).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y (row 0 at the top). Out of range reads transparent black.
  glm::u8vec4 At(int x, int y) const;
  // Turns rows read bottom-up (as GL returns them) the right way up.
  void FlipRows();
};

// Writes `image` as a PNG at `path`; false with a logged message naming the path on failure.
bool WritePng(const std::string& path, const PixelImage& image);
// The PNG bytes of `image` as an RGB picture, 8 bits a channel and no alpha (a screen capture
// for sharing: a receiving app would otherwise show the framebuffer's alpha as holes). False
// with a logged message when the image is empty or the encoder fails.
bool EncodePngRgb(const PixelImage& image, std::vector<uint8_t>& png);
// Reads the PNG (or any stb-readable picture) at `path` as RGBA; false with a logged message.
bool ReadPng(const std::string& path, PixelImage& out);

}  // namespace engine
