#pragma once
// PixelImage: RGBA8 pixels, top row first — a framebuffer read back for a screenshot or a test.
// A plain value; WritePng saves one (through stb_image_write).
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

}  // namespace engine
