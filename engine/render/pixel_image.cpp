/*
 * Stores images as four bytes per pixel, row after row, and moves them to and from PNG through the
 * stb libraries. Both writers check the buffer against the stated size before the encoder sees it.
 * Failures are logged and reported as false, and the two functions that fill an output empty it
 * first, so it holds no old data after a failure.
 */
#include "engine/render/pixel_image.h"

#include <algorithm>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/log.h"

namespace engine {
namespace {
constexpr int kChannels = 4;
constexpr int kRgbChannels = 3;

// The encoder gets a bare pointer and reads width * height * 4 bytes, so a shorter buffer would be
// read past its end.
bool Consistent(const PixelImage& image) {
  return !image.empty() && image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) * kChannels;
}

// Called by the encoder with the output vector as context; it appends, so the data may come in
// several pieces.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

glm::u8vec4 PixelImage::At(int x, int y) const {
  // Outside the image the answer is transparent black. Inside, rgba has to match the size: at
  // width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
      kChannels;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void PixelImage::FlipRows() {
  const auto stride = static_cast<std::size_t>(width) * kChannels;
  // Swaps row pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row 2 stays. An
  // empty image does no pass.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    auto a = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * stride);
    auto b = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(bottom) * stride);
    std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(stride), b);
  }
}

bool WritePng(const std::string& path, const PixelImage& image) {
  if (!Consistent(image)) {
    log::Error("WritePng '{}': the image is empty or its size is inconsistent ({}x{}, {} bytes)", path,
               image.width, image.height, image.rgba.size());
    return false;
  }
  // The last argument is the length of a row in bytes, and a result of zero means failure.
  if (stbi_write_png(path.c_str(), image.width, image.height, kChannels, image.rgba.data(),
                     image.width * kChannels) == 0) {
    log::Error("stbi_write_png failed to write '{}' (is the folder there and writable?)", path);
    return false;
  }
  return true;
}

bool EncodePngRgb(const PixelImage& image, std::vector<uint8_t>& png) {
  png.clear();
  if (!Consistent(image)) {
    log::Error("EncodePngRgb: the image is empty or its size is inconsistent ({}x{}, {} bytes)", image.width,
               image.height, image.rgba.size());
    return false;
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  std::vector<uint8_t> rgb(pixels * kRgbChannels);
  // Copies the colour bytes and drops alpha, without blending it in.
  for (std::size_t i = 0; i < pixels; ++i) {
    rgb[i * kRgbChannels + 0] = image.rgba[i * kChannels + 0];
    rgb[i * kRgbChannels + 1] = image.rgba[i * kChannels + 1];
    rgb[i * kRgbChannels + 2] = image.rgba[i * kChannels + 2];
  }
  if (stbi_write_png_to_func(&AppendBytes, &png, image.width, image.height, kRgbChannels, rgb.data(),
                             image.width * kRgbChannels) == 0 ||
      png.empty()) {
    log::Error("EncodePngRgb: the PNG encoder failed on a {}x{} image", image.width, image.height);
    // Removes whatever the encoder had appended before it failed.
    png.clear();
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, PixelImage& out) {
  out = PixelImage{};
  int width = 0;
  int height = 0;
  int channels = 0;
  // Asks for four channels whatever the file holds; channels receives the file's own count.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, kChannels);
  if (pixels == nullptr) {
    log::Error("ReadPng '{}': {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return false;
  }
  out.width = width;
  out.height = height;
  // The pixels are copied before stb's buffer is freed, so out owns its data.
  out.rgba.assign(pixels,
                  pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
