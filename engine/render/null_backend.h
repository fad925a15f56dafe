#pragma once
// NullBackend: a renderer backend that draws nothing, for headless runs and tests. It has a
// pretend screen size (the default window's) so cameras and the UI lay out as with a window,
// and it counts what it was given so tests can see a frame reached it.
#include "engine/render/render_backend.h"

namespace engine {

class NullBackend : public RenderBackend {
 public:
  static constexpr glm::ivec2 kDefaultSize{540, 960};

  explicit NullBackend(glm::ivec2 size = kDefaultSize) : size_(size) {}

  const char* name() const override { return "null"; }
  glm::ivec2 drawableSize() const override { return size_; }
  glm::ivec2 windowSize() const override { return size_; }
  void SetSize(glm::ivec2 size) { size_ = size; }
  void Submit(const RenderFrame& frame) override;
  bool ReadPixels(PixelImage& out) override;

  int framesSubmitted() const { return frames_; }

 private:
  glm::ivec2 size_;
  int frames_ = 0;
};

}  // namespace engine
