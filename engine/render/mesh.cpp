/*
 * Holds triangle geometry in parallel arrays and bumps version_ whenever one of them is replaced,
 * so GPU copies can be seen as stale. The setters take the arrays in any order without checking
 * them against each other; Validate does that once they are filled. Destruction hands the GPU
 * names to GpuReleaseQueue, which drops them if their context is no longer live.
 */
#include "engine/render/mesh.h"

#include <utility>

#include <fmt/format.h>

#include "engine/render/gpu_release_queue.h"

namespace engine {
namespace {
uint32_t NextMeshId() {
  static uint32_t next = 1;
  return next++;
}
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(NextMeshId()) {}

// gpu keeps its defaults, so the copy's destructor cannot release the source's GPU objects.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      id_(NextMeshId()),
      positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      indices_(other.indices_),
      bounds_(other.bounds_),
      version_(other.version_) {}

Mesh::~Mesh() {
  GpuReleaseQueue::Release(GpuObjectKind::VertexArray, gpu.context, gpu.vertexArray);
  GpuReleaseQueue::Release(GpuObjectKind::Buffer, gpu.context, gpu.vertexBuffer);
  GpuReleaseQueue::Release(GpuObjectKind::Buffer, gpu.context, gpu.indexBuffer);
}

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
  positions_ = std::move(positions);
  RecalculateBounds();
  Changed();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  Changed();
}

void Mesh::SetUVs(std::vector<glm::vec2> uvs) {
  uvs_ = std::move(uvs);
  Changed();
}

void Mesh::SetColors(std::vector<glm::vec4> colors) {
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetIndices(std::vector<uint32_t> indices) {
  indices_ = std::move(indices);
  Changed();
}

void Mesh::RecalculateBounds() {
  // Starting from a fresh Bounds lets the box shrink when the new positions cover less space.
  bounds_ = Bounds();
  for (const glm::vec3& p : positions_) bounds_.Encapsulate(p);
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> n(positions_.size(), glm::vec3(0.0f));
  // Leftover indices are ignored: with 7, t takes 0 and 3, then stops because 6 + 2 is not below
  // 7.
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // Runs without Validate having passed, so triangles pointing outside positions_ are skipped.
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // The unnormalised cross product weights each face by its area.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (glm::vec3& v : n) {
    const float len = glm::length(v);
    // A vertex in no triangle, or whose faces cancel out, has length zero; it gets +y instead of a
    // division by zero.
    v = len > 0.0f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(n);
  Changed();
}

bool Mesh::Validate(std::string* why) const {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  const std::size_t v = positions_.size();
  if (!normals_.empty() && normals_.size() != v)
    return fail(fmt::format("{} normals for {} positions", normals_.size(), v));
  if (!uvs_.empty() && uvs_.size() != v) return fail(fmt::format("{} UVs for {} positions", uvs_.size(), v));
  if (!colors_.empty() && colors_.size() != v)
    return fail(fmt::format("{} colours for {} positions", colors_.size(), v));
  if (indices_.size() % 3 != 0)
    return fail(fmt::format("{} indices is not whole triangles", indices_.size()));
  // With 4 vertices, index 3 passes and 4 fails. A mesh with no data at all is valid.
  for (std::size_t i = 0; i < indices_.size(); ++i)
    if (indices_[i] >= v) return fail(fmt::format("index {} at {} is past {} vertices", indices_[i], i, v));
  return true;
}

}  // namespace engine
