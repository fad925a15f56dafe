/*
 * Counts submitted frames without reading them, and answers each capture request with an emptied
 * image, a warning and false.
 */
#include "engine/render/null_backend.h"

#include "engine/core/log.h"

namespace engine {

void NullBackend::Submit(const RenderFrame& /*frame*/) { ++frames_; }

bool NullBackend::ReadPixels(PixelImage& out) {
  out = PixelImage{};
  log::Warn(
      "Screen capture is not available: the renderer runs headless (null backend) and has no pixels; "
      "run with a window to capture");
  return false;
}

}  // namespace engine
