#include "engine/render/ui_draw_list.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
// Quads are two triangles sharing the top-left to bottom-right diagonal.
constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

glm::ivec4 Intersect(const glm::ivec4& a, const glm::ivec4& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.z, b.x + b.z);
  const int y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clipStack_.clear();
}

void UiDrawList::PushClip(const glm::ivec4& rect) {
  glm::ivec4 clip{rect.x, rect.y, std::max(0, rect.z), std::max(0, rect.w)};
  if (!clipStack_.empty()) clip = Intersect(clipStack_.back(), clip);
  clipStack_.push_back(clip);
}

void UiDrawList::PopClip() {
  if (clipStack_.empty()) {
    log::Error("UiDrawList::PopClip without a matching PushClip");
    return;
  }
  clipStack_.pop_back();
}

UiDrawList::Command& UiDrawList::CurrentCommand(Texture* texture) {
  // A pushed clip is never "none", even when it is as large as the screen: the command's
  // width 0 means unclipped, so an open clip always carries its real rectangle.
  const glm::ivec4 clip = clipStack_.empty() ? glm::ivec4{0, 0, 0, 0} : clipStack_.back();
  if (!commands_.empty()) {
    Command& last = commands_.back();
    if (last.texture == texture && last.clip == clip) return last;
  }
  Command c;
  c.texture = texture;
  c.clip = clip;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

void UiDrawList::AddQuad(Texture* texture, const UiVertex (&corners)[4]) {
  AddTriangles(texture, corners, 4, nullptr, 0);
}

void UiDrawList::AddTriangles(Texture* texture, const UiVertex* vertices, uint32_t vertexCount,
                              const uint16_t* indices, uint32_t indexCount) {
  // Inside a clip that has shrunk to nothing, the geometry could never be seen.
  if (!clipStack_.empty() && (clipStack_.back().z == 0 || clipStack_.back().w == 0)) return;
  const bool quad = indices == nullptr;
  if (quad && vertexCount != 4) {
    log::Error("UiDrawList: a quad needs 4 corners, got {}", vertexCount);
    return;
  }
  if (!quad) {
    for (uint32_t i = 0; i < indexCount; ++i) {
      if (indices[i] >= vertexCount) {
        log::Error("UiDrawList: index {} refers past the {} vertices given; triangles dropped", indices[i],
                   vertexCount);
        return;
      }
    }
  }
  Command& cmd = CurrentCommand(texture);
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  if (quad) {
    for (uint32_t i : kQuadIndices) indices_.push_back(base + i);
    cmd.indexCount += 6;
  } else {
    for (uint32_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    cmd.indexCount += indexCount;
  }
}

}  // namespace engine
