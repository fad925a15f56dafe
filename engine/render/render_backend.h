#pragma once
// RenderBackend: executes a RenderFrame. The GL backend draws it with OpenGL ES 3; the null
// backend draws nothing, so everything above it — gathering, culling, batching, statistics —
// runs the same in headless runs and tests. A backend lives as long as the Renderer that owns
// it and, for GL, inside the window's context.
#include <glm/glm.hpp>

#include "engine/render/pixel_image.h"
#include "engine/render/render_frame.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual const char* name() const = 0;
  // Drawable size in pixels (may exceed the window size on high-DPI screens).
  virtual glm::ivec2 drawableSize() const = 0;
  // Window size in window pixels: the units of input and the UI.
  virtual glm::ivec2 windowSize() const = 0;
  virtual void Submit(const RenderFrame& frame) = 0;
  // Reads what the last Submit drew, top row first. False (with a logged reason) when this
  // backend has no pixels to give.
  virtual bool ReadPixels(PixelImage& out) = 0;
};

}  // namespace engine
