/*
 * Builds each primitive by appending vertices and triangle indices to a Builder, then hands the
 * arrays to a new Mesh through Finish. Box and Plane are put together from Face, while Sphere and
 * Cylinder walk a grid of angles and join neighbouring grid points. A position is repeated
 * wherever its normal or texture coordinate differs, as at hard edges and texture seams. The index
 * order decides which side is the front, so it has to change together with the vertex order.
 */
#include "engine/render/mesh_primitives.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

namespace engine::primitives {
namespace {
// Below these the shapes stop being recognisable (and would divide by zero).
constexpr int kMinSegments = 3;
// With one ring the two pole tests in Sphere would drop both triangles of each quad and leave an
// empty mesh.
constexpr int kMinRings = 2;

// Entry i of p, n and uv describes one vertex, so the three must grow together, through Vertex.
struct Builder {
  std::vector<glm::vec3> p;
  std::vector<glm::vec3> n;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t Vertex(const glm::vec3& pos, const glm::vec3& normal, const glm::vec2& t) {
    p.push_back(pos);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(p.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); }
  // Corners in counter-clockwise order seen from the front.
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Moves the arrays out, so it has to be the last call on a builder.
  MeshPtr Finish(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetPositions(std::move(p));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetIndices(std::move(idx));
    return mesh;
  }
};

// A flat face with normal `normal`; `u` and `v` span it so that cross(u, v) = normal.
void Face(Builder& b, const glm::vec3& center, const glm::vec3& u, const glm::vec3& v,
          const glm::vec3& normal) {
  // u and v are half edges, so adding and subtracting them from the centre reaches the corners.
  const uint32_t a = b.Vertex(center - u - v, normal, {0, 0});
  const uint32_t c1 = b.Vertex(center + u - v, normal, {1, 0});
  const uint32_t c2 = b.Vertex(center + u + v, normal, {1, 1});
  const uint32_t d = b.Vertex(center - u + v, normal, {0, 1});
  b.QuadFace(a, c1, c2, d);
}
}  // namespace

MeshPtr Box(const glm::vec3& size) {
  Builder b;
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
  // Each pair is chosen so that its cross product points outwards: here (0, 0, -1) x (0, 1, 0) =
  // (1, 0, 0).
  Face(b, x, glm::vec3(0, 0, -h.z), y, {1, 0, 0});
  Face(b, -x, z, y, {-1, 0, 0});
  Face(b, y, x, glm::vec3(0, 0, -h.z), {0, 1, 0});
  Face(b, -y, x, z, {0, -1, 0});
  Face(b, z, x, y, {0, 0, 1});
  Face(b, -z, -x, y, {0, 0, -1});
  return b.Finish("Box");
}

MeshPtr Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, kMinSegments);
  rings = std::max(rings, kMinRings);
  Builder b;
  const float pi = glm::pi<float>();
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float theta = v * pi;  // from the north pole down
    // The last column repeats the first one's position with u = 1; sharing the first would squeeze
    // the whole texture backwards into the last strip.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float phi = u * 2.0f * pi;
      const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      b.Vertex(n * radius, n, {u, 1.0f - v});
    }
  }
  // Vertices per ring, so also the step to the vertex below: with 32 segments, vertex 34 lies
  // under vertex 1.
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // A pole row is one point repeated, so one triangle of each quad there has no area: the
      // first band keeps only the lower triangle, the last only the upper.
      const uint32_t a = r * row + s, c = a + row;
      // Going down (c) and around (+1, towards +z from +x) makes the outward side the front.
      if (r != 0) b.Tri(a, a + 1, c);
      if (r + 1 != static_cast<uint32_t>(rings)) b.Tri(a + 1, c + 1, c);
    }
  }
  return b.Finish("Sphere");
}

MeshPtr Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, kMinSegments);
  Builder b;
  const float pi = glm::pi<float>();
  const float hy = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float phi = u * 2.0f * pi;
    const glm::vec3 n{std::cos(phi), 0.0f, std::sin(phi)};
    b.Vertex(n * radius + glm::vec3(0, hy, 0), n, {u, 1});
    b.Vertex(n * radius - glm::vec3(0, hy, 0), n, {u, 0});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    // Side vertices alternate top and bottom, so s = 3 joins vertices 6, 7, 8 and 9.
    const uint32_t top = 2 * s, bottom = top + 1, nextTop = top + 2, nextBottom = top + 3;
    b.QuadFace(top, nextTop, nextBottom, bottom);
  }
  // The caps need rim vertices of their own, because their normals point along y and the side's
  // point outwards.
  for (const float side : {1.0f, -1.0f}) {
    const glm::vec3 n{0, side, 0};
    const uint32_t center = b.Vertex(n * hy, n, {0.5f, 0.5f});
    const uint32_t first = center + 1;
    for (int s = 0; s <= segments; ++s) {
      const float phi = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * pi;
      const glm::vec3 d{std::cos(phi), 0.0f, std::sin(phi)};
      // Fits the disc into the unit square: d.x = -1 gives u = 0 and d.x = 1 gives u = 1.
      b.Vertex(d * radius + n * hy, n, {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // Seen from below the rim runs the other way round, so the bottom cap swaps its rim corners.
      if (side > 0)
        b.Tri(center, first + s + 1, first + s);
      else
        b.Tri(center, first + s, first + s + 1);
    }
  }
  return b.Finish("Cylinder");
}

MeshPtr Plane(const glm::vec2& size) {
  Builder b;
  Face(b, glm::vec3(0.0f), {size.x * 0.5f, 0, 0}, {0, 0, -size.y * 0.5f}, {0, 1, 0});
  return b.Finish("Plane");
}

MeshPtr Quad(const glm::vec2& size) {
  // Written out rather than through Face: seen from the front, +x is on the viewer's right,
  // so the texture's left edge must sit at -x for the image to read the right way round.
  Builder b;
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 n{0, 0, -1};
  const uint32_t bl = b.Vertex({-h.x, -h.y, 0}, n, {0, 1});
  const uint32_t br = b.Vertex({h.x, -h.y, 0}, n, {1, 1});
  const uint32_t tr = b.Vertex({h.x, h.y, 0}, n, {1, 0});
  const uint32_t tl = b.Vertex({-h.x, h.y, 0}, n, {0, 0});
  // (tl - bl) x (tr - bl) points along -z, in line with n.
  b.QuadFace(bl, tl, tr, br);
  return b.Finish("Quad");
}

}  // namespace engine::primitives
