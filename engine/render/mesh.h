#pragma once
// Mesh: triangle geometry kept on the CPU — positions, normals, UVs, optional vertex colours,
// indices and local bounds — so world bounds and game logic work without a GPU. The GL
// backend uploads it lazily on first draw and again after a change. Meshes are shared
// (MeshPtr) by every renderer that shows them and live as long as the last of those.
//
// Texture coordinates: (0, 0) is the top-left of a texture (its first row of pixels).
// Winding: a triangle's front is the side from which cross(b - a, c - a) points at the
// viewer (counter-clockwise seen from outside); backs are culled for opaque shaders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.h"

namespace engine {

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  // Copies hold the same geometry and make their own GPU buffers.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  const std::string& name() const { return name_; }
  // Unique per mesh, in creation order: a stable sort key for batching.
  uint32_t id() const { return id_; }

  // Setting positions recomputes the local bounds. Normals, UVs and colours are either empty
  // or one per position; missing normals are computed on upload, missing UVs are zero and
  // missing colours are white.
  void SetPositions(std::vector<glm::vec3> positions);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetUVs(std::vector<glm::vec2> uvs);
  // The lit shader colours a triangle with its last corner's colour: a mesh it draws colours
  // whole faces.
  void SetColors(std::vector<glm::vec4> colors);
  void SetIndices(std::vector<uint32_t> indices);
  // Smooth normals from the triangles (area-weighted); split vertices for hard edges.
  void RecalculateNormals();
  void RecalculateBounds();

  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<glm::vec4>& colors() const { return colors_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  std::size_t vertexCount() const { return positions_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  // Bumped by every change, so caches of bounds and GPU copies know when to refresh.
  uint32_t version() const { return version_; }

  // True when the arrays agree (sizes, indices in range, whole triangles); otherwise false
  // with the reason, which the backend logs once instead of drawing garbage.
  bool Validate(std::string* why = nullptr) const;

  // Backend-private GPU copy.
  struct GpuState {
    uint32_t context = 0;
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t version = 0;
    bool invalidLogged = false;
  };
  mutable GpuState gpu;

 private:
  void Changed() { ++version_; }

  std::string name_;
  uint32_t id_;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
