#pragma once
// Generated meshes of the tower: the segments of every ring shape, the central pillar and its
// cap, the bottom platform and the stand under it. Built in code from the sizes below, so the
// repository holds no binary assets. Each call makes new meshes; build a shape once and share
// its meshes between every ring of that shape (the meshes live as long as their last user).
//
// Frame: y up, the ring's (or pillar's) axis is the y axis. Angles are degrees about +y and run
// from +z towards +x, the sense of a positive rotation about y: a ring turned by yAngle shows
// its local angle a at world angle a + yAngle, and the side facing the camera (world -z, where
// the ball lands in front of the pillar) is its local angle 180 - yAngle. Winding is
// counter-clockwise seen from outside.
#include <optional>
#include <vector>

#include "engine/render/mesh.h"

namespace Kelvaro {

// Ring sizes for the tower's spacing (stackSpace 2): a slab half a unit high reads as a solid
// plate from a camera looking slightly down, and leaves a clear drop between rings. The ball
// lands on the top face in front of the pillar, around the middle of its width.
inline constexpr float kRingInnerRadius = 0.6f;
inline constexpr float kRingOuterRadius = 1.6f;
inline constexpr float kRingHeight = 0.5f;
// Angle between neighbouring segments: enough to show the cuts without opening holes.
inline constexpr float kRingGapDegrees = 1.0f;
inline constexpr float kRingBevel = 0.06f;
// Space left between the pillar and the rings' inner walls, so the pillar never shows through.
inline constexpr float kPillarClearance = 0.06f;

// How a ring is divided and what its outer edge looks like. The game's shapes:
// STACK_4/6/8/10/12/16_PARTS are Plain with that many segments; the 4-part circle, flower and
// spike rings are Circle, Flower and Spike with 4 segments.
struct RingShape {
  int segments = 8;
  // Plain: bevelled annular sectors. Circle: a rounded rim with hairline cuts, so the ring
  // reads as one continuous disc. Flower: a lobed edge, whole petals on every segment.
  // Spike: a star-like edge, whole spikes on every segment.
  enum class Outline { Plain, Circle, Flower, Spike } outline = Outline::Plain;
};

// Sizes of a ring in its own frame, in world units and degrees. The top face is at +height/2,
// the bottom face at -height/2; the outer edges are bevelled by `bevel` (Circle rings round
// their rim instead). `gapDegrees` is the angle between neighbouring segments (Circle rings
// use at most a hairline of it).
struct RingDimensions {
  float innerRadius = kRingInnerRadius;
  float outerRadius = kRingOuterRadius;
  float height = kRingHeight;
  float gapDegrees = kRingGapDegrees;
  float bevel = kRingBevel;
};

RingDimensions DefaultRingDimensions();

// The angle at which segment `index` of an n-segment ring is centred: segment i covers
// [i, i + 1] * 360 / n degrees, less half the gap at each side.
float RingSegmentCenterDegrees(int segments, int index);

// One closed mesh per segment, in the ring's segment order (the order deadly indices refer
// to), centred on the ring's axis. Empty, with a logged error, when the shape or the sizes
// cannot make a ring (fewer than one segment, radii out of order, a bevel that eats the slab).
std::vector<engine::MeshPtr> BuildRingSegmentMeshes(const RingShape& shape, const RingDimensions& dims);
// The same meshes, made once per run for each shape and size and shared by every caller (the
// ring templates, the home scene's pillar top), so they are generated and uploaded once.
std::vector<engine::MeshPtr> SharedRingSegmentMeshes(const RingShape& shape, const RingDimensions& dims);

// For each of a ring's segment meshes, the turn about the ring's axis that carries the first
// segment's mesh onto it, or nullopt where the mesh is not such a turned copy (a flower's
// petals need not repeat per segment). Renderers draw the first mesh under that turn, so a
// whole ring of one material is one instanced draw call. The texture coordinates run on round
// the ring, so they match only where `compareUvs`; rings are painted in plain colours, where
// they show nothing.
std::vector<std::optional<glm::mat4>> SegmentTurnsFromFirst(const std::vector<engine::MeshPtr>& meshes,
                                                            bool compareUvs);

// The pillar's radius for rings of these sizes: a little inside their inner walls.
float PillarRadiusFor(const RingDimensions& dims);

// The central pillar: a cylinder one unit high spanning y in [-1, 0], so scaling its node by
// S in y makes it S tall hanging down from the node. Its top is flat: a bevel in this mesh
// would be stretched by that scale, so the rounded top is the separate cap below.
engine::MeshPtr BuildPillarMesh(float radius);
// The pillar, pillar cap, platform and stand below, each made once per size and per screen
// they are cut for (see MeshDetail) and shared by every scene that shows them.
engine::MeshPtr SharedPillarMesh(float radius);

// The pillar's rounded top, spanning y in [0, kPillarCapHeight] at the pillar's radius; meant
// for a node at the pillar's top that is not stretched with it (e.g. a child scaled by 1/S).
inline constexpr float kPillarCapHeight = 0.12f;
engine::MeshPtr BuildPillarCapMesh(float radius);
engine::MeshPtr SharedPillarCapMesh(float radius);

// The platform at the foot of the tower, where the ball lands at the end: a slab wider than
// the rings, with bevelled edges and its top face at y = 0.
struct PlatformDimensions {
  float radius = 2.0f;
  float thickness = 0.4f;
  float bevel = 0.08f;
};
PlatformDimensions DefaultPlatformDimensions();
engine::MeshPtr BuildBottomPlatformMesh(const PlatformDimensions& dims);
engine::MeshPtr SharedBottomPlatformMesh(const PlatformDimensions& dims);

// The base under the platform, which turns with the pillar: a drum with notches cut round its
// side so that its turning shows. Its top face is at y = 0 (place it against the platform's
// bottom face), its bottom at -height.
struct StandDimensions {
  float radius = 1.3f;
  float height = 0.8f;
  int notches = 12;
  float notchDepth = 0.12f;
  float notchWidthDegrees = 10.0f;
  float bevel = 0.03f;
};
StandDimensions DefaultStandDimensions();
engine::MeshPtr BuildStandMesh(const StandDimensions& dims);
engine::MeshPtr SharedStandMesh(const StandDimensions& dims);

}  // namespace Kelvaro
