#pragma once
// Texture: an RGBA8 (or single-channel coverage) image kept on the CPU and uploaded to the GPU lazily by the
// GL backend, so textures can be made (generated sprites, font atlases) before a context exists and in
// headless runs. Shared by sprites, particles and the UI. A GPU-resident texture (the UI atlas's pages)
// keeps nothing on the CPU: it is written a region at a time from other textures' pixels.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Rgba8: four bytes a pixel. Alpha8: one byte a pixel of coverage, drawn as white with that
// alpha (font atlases), a quarter of the memory on both sides of the bus.
enum class TextureFormat : uint8_t { Rgba8, Alpha8 };

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<uint8_t> rgba, bool linearFilter = true);
  // A texture that a camera draws into (Camera::targetTexture) and the UI or sprites then
  // show. It has no pixels on the CPU; on the GPU its rows run bottom-up, as GL draws them, so
  // a sprite shows it upright with its v flipped (see RenderTargetUv).
  // `depthBits` (16 or 24) is the precision of the depth buffer the camera draws with: 16
  // holds half the memory, and resolves a stage whose far plane is a few times its near one.
  static std::shared_ptr<Texture> RenderTarget(std::string name, int width, int height, int depthBits = 24);
  static constexpr float kRenderTargetUv[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  // A texture whose pixels live on the GPU alone: the backend gives it storage once (uncleared),
  // then writes into it the regions queued with WriteRegion, so no copy of the whole image is
  // held on the CPU and pixels() stays empty. What reached the GPU is lost with the GPU object
  // (ReleaseGpu, a new context) and is not copied with the texture: see gpuContentLost().
  static Texture GpuResident(std::string name, int width, int height, TextureFormat format);
  Texture(std::string name, int width, int height, std::vector<uint8_t> pixels, bool linearFilter,
          TextureFormat format);
  // A copy has the same pixels but no GPU object of its own yet; the GPU object of a texture
  // that dies is handed back to the backend that made it (see gpu_release_queue.h).
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  ~Texture();
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top first, in format()'s layout. Made again first if they were released.
  const std::vector<uint8_t>& pixels() const;
  // Pixels that can be made again on demand (a font's glyph atlas, baked from the font) need
  // not stay on the CPU once the GPU or the UI atlas holds them: their consumers release them,
  // and whoever reads them later (a re-upload into a new GL context, the atlas laid out anew)
  // gets them made again. Without a source, pixels are never released.
  using PixelSource = std::function<std::vector<uint8_t>()>;
  void SetPixelSource(PixelSource source) { source_ = std::move(source); }
  // Drops the CPU copy when a source can make it again; the version stays, so nothing uploads.
  void ReleasePixels() const;
  // The same once the frame is drawn (ReleaseQueuedPixels): every canvas's atlas and the GPU
  // may want the pixels in one frame, and should not each have them made again.
  void ReleasePixelsAfterFrame() const;
  // The renderer calls this once a frame, after drawing. Main thread.
  static void ReleaseQueuedPixels();
  bool pixelsOnCpu() const { return !released_; }
  // What the CPU copy holds, in bytes: 0 once released.
  std::size_t cpuBytes() const { return rgba_.capacity(); }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
  // Unique within the process (a copy gets its own), so caches never mistake a new texture
  // made at a dead one's address for it.
  uint64_t id() const { return id_; }
  bool linearFilter() const { return linearFilter_; }
  bool renderTarget() const { return renderTarget_; }
  int targetDepthBits() const { return targetDepthBits_; }
  // Bumped when pixels change, so the backend re-uploads.
  uint32_t version() const { return version_; }
  void SetPixels(std::vector<uint8_t> rgba);
  // Writable pixels, for painting in place (atlas pages); counts as a change.
  std::vector<uint8_t>& EditPixels() {
    pixels();
    source_ = nullptr;  // painted in place: no longer what the source makes
    ++version_;
    return rgba_;
  }
  // Hands the GPU copy back to the backend that made it; the next draw that needs the texture
  // uploads it again (a render target gets fresh, uncleared storage).
  void ReleaseGpu();

  bool gpuResident() const { return gpuResident_; }
  // One image waiting to be written into a GPU-resident texture: `source`'s pixels with their
  // top-left texel at (x, y), framed by `border` rows and columns that repeat its edge texels
  // (what clamp-to-edge sampling read at its rim).
  struct RegionWrite {
    int x = 0;
    int y = 0;
    int border = 0;
    const Texture* source = nullptr;
    uint64_t sourceId = 0;  // the source as it was queued: a texture assigned anew since is not it
  };
  // Queues `source` for the GPU; its pixels are read when the backend next binds this texture,
  // so it must live until the frame is drawn, as a draw list's textures must. False (logged)
  // when this texture is not GPU-resident, the formats differ or the framed image does not fit.
  bool WriteRegion(int x, int y, const Texture& source, int border);
  const std::vector<RegionWrite>& pendingWrites() const { return writes_; }
  // Writes that never reached the GPU (nothing bound the texture): gone, as if never queued.
  void DropPendingWrites() { writes_.clear(); }
  // Regions reached GPU storage that has gone since, or the storage was made anew under them:
  // whoever wrote them must write them again into a texture of its own making.
  bool gpuContentLost() const;
  // The backend's: it made fresh storage for this texture, or wrote every pending region.
  void GpuStorageMade() {
    if (gpuWritten_) gpuLost_ = true;
  }
  void GpuWritesDone() {
    writes_.clear();
    gpuWritten_ = true;
  }
  // Backend-private handle (a GL texture name); 0 until uploaded.
  uint32_t gpuHandle = 0;
  uint32_t gpuVersion = 0;
  // Which GPU context made gpuHandle; a handle from a context that is gone is not reused.
  uint32_t gpuContext = 0;

 private:
  std::string name_;
  int width_;
  int height_;
  // A cache of what source_ makes, when there is a source.
  mutable std::vector<uint8_t> rgba_;
  mutable bool released_ = false;
  mutable bool releaseQueued_ = false;
  PixelSource source_;
  bool linearFilter_;
  bool renderTarget_ = false;
  uint8_t targetDepthBits_ = 24;
  TextureFormat format_ = TextureFormat::Rgba8;
  uint64_t id_;
  uint32_t version_ = 1;
  bool gpuResident_ = false;
  bool gpuWritten_ = false;
  bool gpuLost_ = false;
  std::vector<RegionWrite> writes_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
