/*
 * Keeps a texture's CPU pixels, GPU handle, id and version in step while it is copied, moved,
 * released and rebuilt. Reads go through pixels(), which runs the source again when the CPU copy
 * was dropped. Deferred drops share one process-wide queue of raw addresses, drained by
 * ReleaseQueuedPixels, so a texture must leave it before it dies. GPU-resident textures instead
 * collect region writes for the backend.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/gpu_release_queue.h"

namespace engine {
namespace {
std::atomic<uint64_t> gNextId{1};

// Relaxed order is enough: callers need distinct numbers, not any ordering with other memory.
// Counting starts at 1, so the default sourceId of 0 names no texture.
uint64_t NextId() { return gNextId.fetch_add(1, std::memory_order_relaxed); }

// Textures whose CPU pixels go once this frame is drawn.
std::vector<const Texture*>& ReleaseQueue() {
  static std::vector<const Texture*> queue;
  return queue;
}
void Unqueue(const Texture* t) { std::erase(ReleaseQueue(), t); }

// A 64x32 image needs 2048 bytes as Alpha8 and 8192 as Rgba8. The sides are widened before
// multiplying, and a side of zero or less gives 0, which an empty vector satisfies.
std::size_t ExpectedBytes(int width, int height, TextureFormat format) {
  if (width <= 0 || height <= 0) return 0;
  const std::size_t bytes = format == TextureFormat::Alpha8 ? 1 : 4;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes;
}
}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> rgba, bool linearFilter)
    : Texture(std::move(name), width, height, std::move(rgba), linearFilter, TextureFormat::Rgba8) {}

Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> pixels, bool linearFilter,
                 TextureFormat format)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      rgba_(std::move(pixels)),
      linearFilter_(linearFilter),
      format_(format),
      id_(NextId()) {
  const std::size_t expected = ExpectedBytes(width_, height_, format_);
  if (rgba_.size() != expected) {
    // A transparent image of the right size keeps every consumer's indexing safe; the log
    // says which generator produced the wrong buffer.
    log::Error("Texture '{}': {} bytes of pixels for {}x{} (expected {}); using a transparent image", name_,
               rgba_.size(), width_, height_, expected);
    rgba_.assign(expected, 0);
  }
}

// The zeroed buffer exists only to pass the constructor's size check. Depths up to 16 give 16 and
// anything above gives 24, so 32 becomes 24.
std::shared_ptr<Texture> Texture::RenderTarget(std::string name, int width, int height, int depthBits) {
  auto t = std::make_shared<Texture>(
      std::move(name), std::max(1, width), std::max(1, height),
      std::vector<uint8_t>(ExpectedBytes(std::max(1, width), std::max(1, height), TextureFormat::Rgba8)));
  // Its pixels live on the GPU only: the CPU copy would never be current.
  t->rgba_.clear();
  t->rgba_.shrink_to_fit();
  t->renderTarget_ = true;
  t->targetDepthBits_ = depthBits <= 16 ? 16 : 24;
  return t;
}

Texture Texture::GpuResident(std::string name, int width, int height, TextureFormat format) {
  // Built as 0x0 so that an empty vector is the expected size; setting the real size afterwards
  // leaves rgba_ empty with no error logged.
  Texture t(std::move(name), 0, 0, {}, true, format);
  t.width_ = std::max(0, width);
  t.height_ = std::max(0, height);
  t.gpuResident_ = true;
  return t;
}

// Reading through other.pixels() makes released pixels again, so both textures then hold a CPU
// copy. The GPU fields and the queue flag are left at their defaults, as they belong to the other
// object.
Texture::Texture(const Texture& other)
    : name_(other.name_),
      width_(other.width_),
      height_(other.height_),
      rgba_(other.pixels()),
      source_(other.source_),
      linearFilter_(other.linearFilter_),
      renderTarget_(other.renderTarget_),
      targetDepthBits_(other.targetDepthBits_),
      format_(other.format_),
      id_(NextId()),
      version_(other.version_),
      gpuResident_(other.gpuResident_),
      // What the other's GPU object holds is not copied with it.
      gpuLost_(other.gpuWritten_ || other.gpuLost_),
      writes_(other.writes_) {}

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  GpuReleaseQueue::Release(GpuObjectKind::Texture, gpuContext, gpuHandle);
  gpuHandle = gpuVersion = gpuContext = 0;
  name_ = other.name_;
  width_ = other.width_;
  height_ = other.height_;
  rgba_ = other.pixels();
  released_ = false;
  source_ = other.source_;
  linearFilter_ = other.linearFilter_;
  renderTarget_ = other.renderTarget_;
  targetDepthBits_ = other.targetDepthBits_;
  format_ = other.format_;
  // A new id, so cache entries for the old content no longer match. releaseQueued_ is left alone:
  // this address stays queued if it was.
  id_ = NextId();
  ++version_;
  gpuResident_ = other.gpuResident_;
  gpuWritten_ = false;
  gpuLost_ = other.gpuWritten_ || other.gpuLost_;
  writes_ = other.writes_;
  return *this;
}

// The GPU object, id and versions travel together, so an upload that was current stays so. The
// other texture gets a fresh id and handle 0, leaving one owner to hand the object back.
Texture::Texture(Texture&& other) noexcept
    : gpuHandle(std::exchange(other.gpuHandle, 0)),
      gpuVersion(std::exchange(other.gpuVersion, 0)),
      gpuContext(std::exchange(other.gpuContext, 0)),
      name_(std::move(other.name_)),
      width_(other.width_),
      height_(other.height_),
      rgba_(std::move(other.rgba_)),
      released_(std::exchange(other.released_, false)),
      source_(std::move(other.source_)),
      linearFilter_(other.linearFilter_),
      renderTarget_(other.renderTarget_),
      targetDepthBits_(other.targetDepthBits_),
      format_(other.format_),
      id_(std::exchange(other.id_, NextId())),
      version_(other.version_),
      gpuResident_(other.gpuResident_),
      gpuWritten_(std::exchange(other.gpuWritten_, false)),
      gpuLost_(std::exchange(other.gpuLost_, false)),
      writes_(std::move(other.writes_)) {
  other.writes_.clear();
  // The pixels moved here; the queue held the old address.
  if (std::exchange(other.releaseQueued_, false)) Unqueue(&other);
}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this == &other) return *this;
  GpuReleaseQueue::Release(GpuObjectKind::Texture, gpuContext, gpuHandle);
  gpuHandle = std::exchange(other.gpuHandle, 0);
  gpuVersion = std::exchange(other.gpuVersion, 0);
  gpuContext = std::exchange(other.gpuContext, 0);
  name_ = std::move(other.name_);
  width_ = other.width_;
  height_ = other.height_;
  // Only the other's queue entry goes; this texture keeps its own flag and entry, since its
  // address does not change.
  if (std::exchange(other.releaseQueued_, false)) Unqueue(&other);
  rgba_ = std::move(other.rgba_);
  released_ = std::exchange(other.released_, false);
  source_ = std::move(other.source_);
  linearFilter_ = other.linearFilter_;
  renderTarget_ = other.renderTarget_;
  targetDepthBits_ = other.targetDepthBits_;
  format_ = other.format_;
  id_ = std::exchange(other.id_, NextId());
  // Past any version the GPU copy might have, so nothing stale is kept.
  version_ = other.version_ + 1;
  gpuResident_ = other.gpuResident_;
  gpuWritten_ = std::exchange(other.gpuWritten_, false);
  gpuLost_ = std::exchange(other.gpuLost_, false);
  writes_ = std::move(other.writes_);
  other.writes_.clear();
  return *this;
}

Texture::~Texture() {
  // ReleaseQueuedPixels would otherwise follow a dangling pointer.
  if (releaseQueued_) Unqueue(this);
  GpuReleaseQueue::Release(GpuObjectKind::Texture, gpuContext, gpuHandle);
}

void Texture::ReleaseGpu() {
  GpuReleaseQueue::Release(GpuObjectKind::Texture, gpuContext, gpuHandle);
  gpuHandle = gpuVersion = gpuContext = 0;
}

// The first condition that fails names the reason. A 128x128 image with border 1 at (1, 1) just
// fits a 130x130 texture: 1 - 1 = 0 and 1 + 128 + 1 = 130. True means queued, not yet written.
bool Texture::WriteRegion(int x, int y, const Texture& source, int border) {
  const int w = source.width(), h = source.height();
  const char* problem =
      !gpuResident_                    ? "it keeps its pixels on the CPU"
      : source.format() != format_     ? "the formats differ"
      : source.renderTarget()          ? "a render target has no pixels to give"
      : w <= 0 || h <= 0 || border < 0 ? "the image is empty"
      : x - border < 0 || y - border < 0 || x + w + border > width_ || y + h + border > height_
          ? "it does not fit"
          : nullptr;
  if (problem) {
    log::Error("Texture '{}': '{}' ({}x{}, border {}) cannot be written at {}, {}: {}", name_, source.name(),
               w, h, border, x, y, problem);
    return false;
  }
  writes_.push_back({x, y, border, &source, source.id()});
  return true;
}

// Nothing written means nothing to lose, so a new page with handle 0 answers false. After a write,
// ReleaseGpu makes this true by zeroing the handle.
bool Texture::gpuContentLost() const {
  return gpuLost_ || (gpuWritten_ && (gpuHandle == 0 || gpuContext != GpuReleaseQueue::liveContext() ||
                                      gpuVersion != version_));
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  const std::size_t expected = ExpectedBytes(width_, height_, format_);
  if (rgba.size() != expected) {
    log::Error("Texture '{}': SetPixels with {} bytes for {}x{} (expected {}); pixels left unchanged", name_,
               rgba.size(), width_, height_, expected);
    return;
  }
  rgba_ = std::move(rgba);
  // Must change along with source_: pixels() calls the source while released_ is set, and an empty
  // std::function throws.
  released_ = false;
  source_ = nullptr;  // these pixels are not what the source makes
  ++version_;
}

const std::vector<uint8_t>& Texture::pixels() const {
  if (released_) {
    std::vector<uint8_t> made = source_();
    const std::size_t expected = ExpectedBytes(width_, height_, format_);
    if (made.size() != expected) {
      log::Error("Texture '{}': its source made {} bytes for {}x{} (expected {}); using a transparent image",
                 name_, made.size(), width_, height_, expected);
      made.assign(expected, 0);
    }
    // Stored only after the source returned, so if it throws the texture still counts as released.
    // A rebuild does not bump version_.
    rgba_ = std::move(made);
    released_ = false;
  }
  return rgba_;
}

void Texture::ReleasePixels() const {
  if (!source_ || released_ || renderTarget_) return;
  // Swapped out, not assigned `{}`: that assigns an empty list and keeps the capacity, which
  // is the memory this is here to give back.
  std::vector<uint8_t>().swap(rgba_);
  released_ = true;
}

void Texture::ReleasePixelsAfterFrame() const {
  // The flag keeps one entry per texture, however many canvases ask in a frame.
  if (!source_ || released_ || releaseQueued_ || renderTarget_) return;
  releaseQueued_ = true;
  ReleaseQueue().push_back(this);
}

void Texture::ReleaseQueuedPixels() {
  std::vector<const Texture*>& queue = ReleaseQueue();
  for (const Texture* t : queue) {
    t->releaseQueued_ = false;
    // Checks the conditions again, since SetPixels or EditPixels may have dropped the source after
    // queueing. It runs no source, so the queue does not change during the loop.
    t->ReleasePixels();
  }
  queue.clear();
}

}  // namespace engine
