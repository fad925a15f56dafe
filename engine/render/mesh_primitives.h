#pragma once
// Generated primitive meshes (ball, pillar, platforms, quads), built in code so the repository
// holds no binary assets. Each call makes a new mesh; share the result between renderers.
// All are centred on the origin, wound counter-clockwise seen from outside (see mesh.h).
#include "engine/render/mesh.h"

namespace engine::primitives {

// An axis-aligned box with hard edges (four vertices per face).
MeshPtr Box(const glm::vec3& size = glm::vec3(1.0f));
// A UV sphere: `rings` bands from pole to pole, `segments` around.
MeshPtr Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
// A capped cylinder along y, from -height/2 to +height/2.
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
// A square in the xz plane facing +y.
MeshPtr Plane(const glm::vec2& size = glm::vec2(1.0f));
// A square in the xy plane facing -z (towards a camera that looks along +z).
MeshPtr Quad(const glm::vec2& size = glm::vec2(1.0f));

}  // namespace engine::primitives
