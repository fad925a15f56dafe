#pragma once
// GpuReleaseQueue: where CPU-side objects (textures, meshes) hand back their GPU objects when
// they die. They may die anywhere (a scene unload, a test's teardown), but GPU objects can only
// be deleted by the backend on the thread and context that made them, so the names wait here
// until that backend's next frame. Names from a context that is gone are dropped: that context
// took them with it, and the same numbers may already mean something else in a new one.
#include <cstdint>
#include <vector>

namespace engine {

enum class GpuObjectKind : uint8_t { Texture, Buffer, VertexArray };

struct GpuRelease {
  GpuObjectKind kind = GpuObjectKind::Buffer;
  uint32_t handle = 0;
};

class GpuReleaseQueue {
 public:
  // Called by resource destructors; does nothing unless `context` is the live one.
  static void Release(GpuObjectKind kind, uint32_t context, uint32_t handle);
  // The backend announces its context (a fresh number each time one is made) and withdraws
  // it when the context is destroyed; 0 means none.
  static uint32_t OpenContext();
  static void CloseContext(uint32_t context);
  static uint32_t liveContext();
  // Moves the pending names of the live context into `out` (cleared first).
  static void Drain(std::vector<GpuRelease>& out);
};

}  // namespace engine
