#include "engine/render/gpu_release_queue.h"

namespace engine {
namespace {
struct QueueState {
  uint32_t liveContext = 0;
  uint32_t lastContext = 0;
  std::vector<GpuRelease> pending;
};

// Never destroyed: textures held by statics may die during exit, after a plain static queue
// would already be gone.
QueueState& State() {
  static auto* state = new QueueState();
  return *state;
}
}  // namespace

void GpuReleaseQueue::Release(GpuObjectKind kind, uint32_t context, uint32_t handle) {
  QueueState& s = State();
  if (handle == 0 || context == 0 || context != s.liveContext) return;
  s.pending.push_back({kind, handle});
}

uint32_t GpuReleaseQueue::OpenContext() {
  QueueState& s = State();
  s.liveContext = ++s.lastContext;
  s.pending.clear();
  return s.liveContext;
}

void GpuReleaseQueue::CloseContext(uint32_t context) {
  QueueState& s = State();
  if (s.liveContext != context) return;
  s.liveContext = 0;
  s.pending.clear();
}

uint32_t GpuReleaseQueue::liveContext() { return State().liveContext; }

void GpuReleaseQueue::Drain(std::vector<GpuRelease>& out) {
  out.clear();
  out.swap(State().pending);
}

}  // namespace engine
