#pragma once
// Plays the GPU for a GPU-resident texture in tests on the null backend: it takes the pending
// region writes as the GL backend does when it binds the texture, and paints them on the CPU
// into what the "GPU" holds, each image framed by copies of its edge texels. Storage is made
// anew (zeroed) when the texture's version or GPU object changed, as the backend's would be.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace testing_support {

class PretendGpu {
 public:
  void Take(engine::Texture& t) {
    written.clear();
    if (t.gpuHandle == 0 || t.gpuVersion != t.version()) {
      pixels.assign(static_cast<std::size_t>(t.width() * t.height() * t.bytesPerPixel()), 0);
      t.gpuHandle = kHandle;  // no context: nothing ever hands it back
      t.gpuVersion = t.version();
      t.GpuStorageMade();
    }
    const int bpp = t.bytesPerPixel();
    for (const engine::Texture::RegionWrite& r : t.pendingWrites()) {
      written.push_back(r);
      const std::vector<uint8_t>& src = r.source->pixels();
      const int w = r.source->width(), h = r.source->height();
      for (int y = -r.border; y < h + r.border; ++y)
        for (int x = -r.border; x < w + r.border; ++x) {
          const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
          std::memcpy(pixels.data() + static_cast<std::size_t>(((r.y + y) * t.width() + r.x + x) * bpp),
                      src.data() + static_cast<std::size_t>((sy * w + sx) * bpp),
                      static_cast<std::size_t>(bpp));
        }
    }
    t.GpuWritesDone();
  }

  // The texel under texture coordinate `uv` (nearest), as bytes of the texture's format.
  const uint8_t* Texel(const engine::Texture& t, glm::vec2 uv) const {
    const int x = static_cast<int>(uv.x * static_cast<float>(t.width()));
    const int y = static_cast<int>(uv.y * static_cast<float>(t.height()));
    return pixels.data() + static_cast<std::size_t>((y * t.width() + x) * t.bytesPerPixel());
  }

  std::vector<uint8_t> pixels;                        // what the GPU holds, rows top first
  std::vector<engine::Texture::RegionWrite> written;  // the writes the last Take took

 private:
  static constexpr uint32_t kHandle = 1;
};

}  // namespace testing_support
