/*
 * Reads the current renderer's frame, encodes it as PNG in memory and writes the file last, so a
 * failed capture or encoding returns false with the reason in `why` and leaves the path untouched.
 */
#include "game/services/screen_capture.h"

#include <vector>

#include "engine/render/pixel_image.h"
#include "engine/render/renderer.h"
#include "engine/storage/file_bytes.h"

namespace game {

bool WriteScreenPng(const std::filesystem::path& path, std::string& why) {
  engine::Renderer* renderer = engine::Renderer::Current();
  engine::PixelImage frame;
  if (!renderer || !renderer->CaptureRGBA(frame)) {
    why = "the screen could not be captured (no frame to read in this run)";
    return false;
  }
  std::vector<uint8_t> png;
  if (!engine::EncodePngRgb(frame, png)) {
    why = "the screenshot could not be encoded as PNG";
    return false;
  }
  return engine::WriteFileBytes(path, png, why);
}

}  // namespace game
