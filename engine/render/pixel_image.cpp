#include "engine/render/pixel_image.h"

#include <algorithm>

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr int kChannels = 4;
}

glm::u8vec4 PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
      kChannels;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void PixelImage::FlipRows() {
  const auto stride = static_cast<std::size_t>(width) * kChannels;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    auto a = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * stride);
    auto b = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(bottom) * stride);
    std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(stride), b);
  }
}

bool WritePng(const std::string& path, const PixelImage& image) {
  if (image.empty() ||
      image.rgba.size() != static_cast<std::size_t>(image.width * image.height * kChannels)) {
    log::Error("WritePng '{}': the image is empty or its size is inconsistent ({}x{}, {} bytes)", path,
               image.width, image.height, image.rgba.size());
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, kChannels, image.rgba.data(),
                     image.width * kChannels) == 0) {
    log::Error("stbi_write_png failed to write '{}' (is the folder there and writable?)", path);
    return false;
  }
  return true;
}

}  // namespace engine
