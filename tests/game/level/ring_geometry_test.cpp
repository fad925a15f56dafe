/*
 * Builds the meshes of rings and tower parts and checks them against geometry worked out
 * separately here: sectors, radii, heights, volumes, winding and normals. RingSegments runs its
 * tests for each entry of kShapes on meshes that SetUp builds anew, and TowerParts does the same
 * for kTowerParts, building inside the test. Ring angles start at +z and grow towards +x, so
 * segment i of n covers i * 360 / n to (i + 1) * 360 / n degrees. The log sink and the screen
 * share outlive a test, so the tests that set them put them back before their first assertion.
 */
#include "game/level/ring_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/foundation/mesh_detail.h"

namespace Kelvaro {
namespace {

using Outline = RingShape::Outline;

// `name` also becomes the suffix of the generated test's name, so it must be unique in the table
// and hold only letters, digits and underscores.
struct ShapeCase {
  const char* name;
  RingShape shape;
};

// The nine shapes of the game's ring types.
const ShapeCase kShapes[] = {
    {"Plain4", {4, Outline::Plain}},   {"Plain6", {6, Outline::Plain}},   {"Plain8", {8, Outline::Plain}},
    {"Plain10", {10, Outline::Plain}}, {"Plain12", {12, Outline::Plain}}, {"Plain16", {16, Outline::Plain}},
    {"Circle4", {4, Outline::Circle}}, {"Flower4", {4, Outline::Flower}}, {"Spike4", {4, Outline::Spike}},
};

// Triangles of a whole ring the draw budget allows: rings fill most of every frame.
constexpr std::size_t kRingTriangleBudget = 3000;
constexpr float kTolerance = 1e-4f;

// Angle about +y from +z towards +x, in [0, 360).
float AngleDegrees(const glm::vec3& p) {
  // With x as the first argument, +z gives 0 and +x gives 90 degrees. atan2 returns negative
  // angles for the -x half, which the next line lifts: a point on -x comes out as -90 and becomes
  // 270.
  float a = glm::degrees(std::atan2(p.x, p.z));
  if (a < 0.0f) a += 360.0f;
  return a;
}

float Radius(const glm::vec3& p) { return std::hypot(p.x, p.z); }

// Indices come in threes, one triangle after another: corner 1 of triangle 2 is index 7, which
// then selects the position.
glm::vec3 Corner(const engine::Mesh& mesh, std::size_t triangle, int corner) {
  return mesh.positions()[mesh.indices()[triangle * 3 + static_cast<std::size_t>(corner)]];
}

// Closed: after merging vertices that share a position (hard edges duplicate them), every
// edge is used by exactly two triangles, once in each direction. Empty when it holds.
std::string WatertightProblem(const engine::Mesh& mesh) {
  std::map<std::tuple<long, long, long>, int> ids;
  auto id = [&](const glm::vec3& p) {
    // Positions are matched on a grid of 1e-5 units, so small rounding differences do not split a
    // vertex: x values of 1.000001 and 1.000004 both become 100000.
    const auto key =
        std::make_tuple(std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f));
    // A new position gets the next free number, starting at 0, while a known one keeps the number
    // it was first given.
    return ids.try_emplace(key, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> directed;
  for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
    const int v[3] = {id(Corner(mesh, t, 0)), id(Corner(mesh, t, 1)), id(Corner(mesh, t, 2))};
    // Two corners merged into one vertex would record an edge from that vertex to itself, so such
    // a triangle is reported before its edges are counted.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
      return "triangle " + std::to_string(t) + " is degenerate";
    // Edges keep their direction. Triangle 0, 1, 2 records 0-1, 1-2 and 2-0, and a neighbour wound
    // the same way across the first edge records 1-0.
    for (int e = 0; e < 3; ++e) ++directed[{v[e], v[(e + 1) % 3]}];
  }
  for (const auto& [edge, count] : directed) {
    // Only the opposite edge's presence is looked up here. Its count is checked when the loop
    // reaches that edge as an entry of its own.
    const auto back = directed.find({edge.second, edge.first});
    if (count != 1) return "an edge is used " + std::to_string(count) + " times in one direction";
    if (back == directed.end()) return "an edge has no opposite (a hole or a flipped triangle)";
  }
  // A mesh without triangles also ends here with an empty string, which is why the tests that call
  // this check for a positive volume as well.
  return {};
}

// Volume and centroid of a closed mesh, from the tetrahedra each triangle spans with the
// origin; the volume is positive only when the triangles face outwards.
struct Solid {
  float volume = 0.0f;
  glm::vec3 centroid{0.0f};
};
Solid Measure(const engine::Mesh& mesh) {
  // The tetrahedra have signed volumes that partly cancel, so the sums are kept in double and
  // narrowed only at the end.
  double volume = 0.0;
  glm::dvec3 moment{0.0};
  for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
    const glm::dvec3 a = Corner(mesh, t, 0), b = Corner(mesh, t, 1), c = Corner(mesh, t, 2);
    // The sign follows the winding. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two
    // of them gives -1/6. Parts of a tetrahedron outside the solid are cancelled by other
    // triangles.
    const double v = glm::dot(a, glm::cross(b, c)) / 6.0;
    volume += v;
    // A tetrahedron's centroid is the mean of its four corners. The origin is the fourth and adds
    // nothing to the sum, hence the division by 4.
    moment += v * (a + b + c) / 4.0;
  }
  // The centroid needs a volume other than zero, since the summed moment is divided by it.
  return {static_cast<float>(volume), glm::vec3(moment / volume)};
}

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// ShapeCase. Failures then show the shape's name.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RingSegments : public ::testing::TestWithParam<ShapeCase> {
 protected:
  // Uses the plain builder and not SharedRingSegmentMeshes, which gives the tests of the shared
  // meshes a separately built set to compare with.
  void SetUp() override { meshes = BuildRingSegmentMeshes(GetParam().shape, dims); }
  int n() const { return GetParam().shape.segments; }
  float SectorDegrees() const { return 360.0f / static_cast<float>(n()); }

  RingDimensions dims = DefaultRingDimensions();
  std::vector<engine::MeshPtr> meshes;
};

TEST_P(RingSegments, MakesOneValidMeshPerSegment) {
  ASSERT_EQ(meshes.size(), static_cast<std::size_t>(n()));
  for (const engine::MeshPtr& mesh : meshes) {
    ASSERT_NE(mesh, nullptr);
    std::string why;
    EXPECT_TRUE(mesh->Validate(&why)) << mesh->name() << ": " << why;
    EXPECT_GT(mesh->triangleCount(), 0u);
    // Normals and positions are read with the same index in the tests below, so there must be one
    // normal for each vertex.
    EXPECT_EQ(mesh->normals().size(), mesh->vertexCount());
    EXPECT_EQ(mesh->uvs().size(), mesh->vertexCount());
  }
}

// The shared meshes are the built ones, made once: asked again, the same meshes come back, and
// other sizes get their own.
TEST_P(RingSegments, SharedMeshesAreTheBuiltOnesMadeOnce) {
  const std::vector<engine::MeshPtr> shared = SharedRingSegmentMeshes(GetParam().shape, dims);
  ASSERT_EQ(shared.size(), meshes.size());
  for (std::size_t i = 0; i < shared.size(); ++i) {
    EXPECT_EQ(shared[i]->positions(), meshes[i]->positions()) << i;
    EXPECT_EQ(shared[i]->indices(), meshes[i]->indices()) << i;
  }
  // Compares the mesh pointers and not their contents: an equal mesh built a second time would
  // fail here.
  EXPECT_EQ(SharedRingSegmentMeshes(GetParam().shape, dims), shared);
  RingDimensions wider = dims;
  wider.outerRadius += 0.25f;
  EXPECT_NE(SharedRingSegmentMeshes(GetParam().shape, wider).front(), shared.front());
}

// A smaller screen gets its own, coarser meshes (the ones cut for the phone stay as they
// are), and every edge of them still keeps to half a pixel there.
TEST_P(RingSegments, ASmallerScreenGetsCoarserMeshesOfItsOwn) {
  // `meshes` was built in SetUp before this change, while `half` and `rebuilt` are made under it.
  // The share goes back to 1.0 before the first ASSERT, because a failing ASSERT leaves the test
  // at once and later tests would run with the smaller share.
  MeshDetail::SetScreenShare(0.5);
  const std::vector<engine::MeshPtr> half = SharedRingSegmentMeshes(GetParam().shape, dims);
  const std::vector<engine::MeshPtr> rebuilt = BuildRingSegmentMeshes(GetParam().shape, dims);
  MeshDetail::SetScreenShare(1.0);
  ASSERT_EQ(half.size(), meshes.size());
  ASSERT_EQ(rebuilt.size(), meshes.size());
  EXPECT_NE(half.front(), SharedRingSegmentMeshes(GetParam().shape, dims).front());
  EXPECT_EQ(half.front()->positions(), rebuilt.front()->positions());
  EXPECT_LT(half.front()->triangleCount(), meshes.front()->triangleCount());
  if (GetParam().shape.outline != Outline::Plain) return;
  // The outer wall's widest step between columns, seen at half the phone's size (171 px a
  // unit there, the tower's largest), sags under half a pixel.
  std::vector<double> angles;
  // The angle is measured from +x here, unlike in AngleDegrees, but only the steps between angles
  // count. Segment 0 of a ring with four or more segments lies between +z and +x, so its angles
  // stay within 0 to pi/2 and never jump at pi.
  for (const glm::vec3& p : half.front()->positions())
    if (std::abs(std::hypot(p.x, p.z) - dims.outerRadius) < 1e-4f) angles.push_back(std::atan2(p.z, p.x));
  std::sort(angles.begin(), angles.end());
  ASSERT_GE(angles.size(), 2u);
  double widest = 0.0;
  // Vertices above one another share an angle and give steps near 0, which the maximum ignores.
  for (std::size_t i = 1; i < angles.size(); ++i) widest = std::max(widest, angles[i] - angles[i - 1]);
  const double radiusPixels = 0.5 * static_cast<double>(dims.outerRadius) * 171.0;
  // A chord across an angle w leaves its circle by r * (1 - cos(w / 2)) at most. With a radius of
  // 100 pixels and a step of 0.2 radians that is about 0.5 pixels.
  EXPECT_LE(radiusPixels * (1.0 - std::cos(0.5 * widest)), MeshDetail::kMaxSagPixels + 1e-6);
}

TEST_P(RingSegments, EachSegmentStaysInItsSectorBetweenTheRadiiAndFaces) {
  // Asserted first because the loop below indexes `meshes` by segment number.
  ASSERT_EQ(meshes.size(), static_cast<std::size_t>(n()));
  const float top = 0.5f * dims.height;
  for (int i = 0; i < n(); ++i) {
    const engine::Mesh& mesh = *meshes[static_cast<std::size_t>(i)];
    // The top face sits exactly at +height/2: the ring's top height is read from the bounds.
    EXPECT_NEAR(mesh.bounds().max.y, top, kTolerance) << mesh.name();
    EXPECT_NEAR(mesh.bounds().min.y, -top, kTolerance) << mesh.name();
    const float start = static_cast<float>(i) * SectorDegrees();
    for (const glm::vec3& p : mesh.positions()) {
      ASSERT_GE(Radius(p), dims.innerRadius - kTolerance) << mesh.name();
      ASSERT_LE(Radius(p), dims.outerRadius + kTolerance) << mesh.name();
      // Adding 360 keeps the value positive, so a vertex before the sector wraps to a large angle
      // and fails. For segment 1 of 4, starting at 90, a vertex at 100 degrees gives 10 and
      // passes, while one at 89 gives 359.
      const float intoSector = std::fmod(AngleDegrees(p) - start + 360.0f, 360.0f);
      ASSERT_LE(intoSector, SectorDegrees()) << mesh.name() << " vertex at " << AngleDegrees(p) << " degrees";
    }
  }
}

TEST_P(RingSegments, SegmentsAreClosedSolidsFacingOutwards) {
  for (const engine::MeshPtr& mesh : meshes) {
    EXPECT_EQ(WatertightProblem(*mesh), "") << mesh->name();
    // A mesh with every triangle flipped still pairs up all its edges and passes the check above;
    // only the sign of the volume gives it away.
    EXPECT_GT(Measure(*mesh).volume, 0.0f) << mesh->name();
  }
}

TEST_P(RingSegments, SegmentsAreCongruentAndRunRoundInOrder) {
  ASSERT_EQ(meshes.size(), static_cast<std::size_t>(n()));
  const float firstVolume = Measure(*meshes.front()).volume;
  for (int i = 0; i < n(); ++i) {
    const Solid solid = Measure(*meshes[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(solid.volume, firstVolume, 1e-3f * firstVolume) << "segment " << i;
    // Equal volumes alone would let segments sit in the wrong order, so each centroid must also
    // lie on the middle of its own sector: segment 2 of 8 is expected at 2.5 * 45 = 112.5 degrees.
    const float expected = (static_cast<float>(i) + 0.5f) * SectorDegrees();
    EXPECT_NEAR(AngleDegrees(solid.centroid), expected, 0.05f) << "segment " << i;
    EXPECT_NEAR(RingSegmentCenterDegrees(n(), i), expected, 1e-4f);
  }
}

TEST_P(RingSegments, NormalsAreUnitAndAgreeWithTheWinding) {
  for (const engine::MeshPtr& mesh : meshes) {
    for (const glm::vec3& normal : mesh->normals())
      ASSERT_NEAR(glm::length(normal), 1.0f, 1e-3f) << mesh->name();
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
      // The cross product of two edges points to the side from which the corners run
      // counterclockwise, so a triangle wound against its normals gives a negative dot product
      // below. The limit of 0.3 allows a bend of about 72 degrees.
      const glm::vec3 face = glm::normalize(
          glm::cross(Corner(*mesh, t, 1) - Corner(*mesh, t, 0), Corner(*mesh, t, 2) - Corner(*mesh, t, 0)));
      for (int c = 0; c < 3; ++c) {
        const glm::vec3 shading = mesh->normals()[mesh->indices()[t * 3 + static_cast<std::size_t>(c)]];
        // Smooth walls bend the shading normal away from a flat face, but never past a right angle.
        ASSERT_GT(glm::dot(face, shading), 0.3f) << mesh->name() << " triangle " << t;
      }
    }
  }
}

TEST_P(RingSegments, OuterWallNormalsPointAwayFromTheAxis) {
  const float middle = 0.5f * (dims.innerRadius + dims.outerRadius);
  for (const engine::MeshPtr& mesh : meshes) {
    float sum = 0.0f;
    int count = 0;
    for (std::size_t v = 0; v < mesh->vertexCount(); ++v) {
      const glm::vec3 p = mesh->positions()[v], normal = mesh->normals()[v];
      // Keeps vertices in the outer half of the ring whose normal is within 30 degrees of
      // horizontal. Vertices of the segment's end faces can pass too and pull the mean down, so
      // the test asks for more than 0.5 and not for nearly 1.
      if (Radius(p) < middle || std::abs(normal.y) > 0.5f) continue;
      sum += glm::dot(glm::normalize(glm::vec3(p.x, 0.0f, p.z)), normal);
      ++count;
    }
    // Also guards the division below, which would be 0 by 0 if no vertex passed the filter.
    ASSERT_GT(count, 0) << mesh->name();
    EXPECT_GT(sum / static_cast<float>(count), 0.5f) << mesh->name();
  }
}

// The game picks the segment whose bounds centre lies nearest to the ball; a ball above the
// middle of a segment's sector must pick that segment.
TEST_P(RingSegments, BallOverASectorIsNearestToThatSegmentsBoundsCentre) {
  ASSERT_EQ(meshes.size(), static_cast<std::size_t>(n()));
  const float ballRadius = 0.5f * (dims.innerRadius + dims.outerRadius);
  const float ballHeight = 0.5f * dims.height + 0.3f;
  // Leaves out a fifth of the sector at either end, where the neighbour's centre may be about as
  // near. With 4 segments the ball goes from 18 to 72 degrees, with 16 from 4.5 to 18.
  const float margin = 0.2f * SectorDegrees();
  for (int i = 0; i < n(); ++i) {
    for (float a = margin; a <= SectorDegrees() - margin; a += 0.5f) {
      const float theta = glm::radians(static_cast<float>(i) * SectorDegrees() + a);
      const glm::vec3 ball{ballRadius * std::sin(theta), ballHeight, ballRadius * std::cos(theta)};
      int nearest = -1;
      float best = 1e9f;
      for (int s = 0; s < n(); ++s) {
        const float d = glm::distance(meshes[static_cast<std::size_t>(s)]->bounds().center(), ball);
        // On equal distances the lower segment number wins, because only a strictly smaller
        // distance replaces the best.
        if (d < best) {
          best = d;
          nearest = s;
        }
      }
      ASSERT_EQ(nearest, i) << "ball at " << glm::degrees(theta) << " degrees";
    }
  }
}

TEST_P(RingSegments, WholeRingStaysWithinTheTriangleBudget) {
  std::size_t triangles = 0;
  for (const engine::MeshPtr& mesh : meshes) triangles += mesh->triangleCount();
  EXPECT_LT(triangles, kRingTriangleBudget);
}

TEST_P(RingSegments, TurnedCopiesOfTheFirstAreFoundAndAreExactlyTheirMeshes) {
  // The result has one optional turn per mesh, in mesh order, and an empty one means no turn was
  // found. Only plain rings must have a turn for all segments; for the other outlines the turns
  // that do come back are still checked below.
  const auto turns = SegmentTurnsFromFirst(meshes, /*compareUvs=*/false);
  ASSERT_EQ(turns.size(), meshes.size());
  ASSERT_TRUE(turns[0].has_value());
  if (GetParam().shape.outline == Outline::Plain) {
    for (const auto& t : turns) EXPECT_TRUE(t.has_value()) << "a plain ring's segments are all one shape";
  }
  // Whatever was found draws the very surface it stands in for.
  for (std::size_t i = 1; i < meshes.size(); ++i) {
    if (!turns[i]) continue;
    const glm::mat3 r(*turns[i]);
    float worst = 0.0f;
    // Vertices are compared by index, so a turn may be given only for a mesh that lists the same
    // vertices in the same order as the first.
    for (std::size_t v = 0; v < meshes[0]->positions().size(); ++v)
      worst = std::max(worst, glm::length(r * meshes[0]->positions()[v] - meshes[i]->positions()[v]));
    EXPECT_LT(worst, 1e-3f) << "segment " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(AllShapes, RingSegments, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) { return p.param.name; });

// A plain segment is an annular sector less the two bevelled edges; a missing or doubled face
// or a misplaced vertex shows up in its volume.
TEST(RingSegmentVolume, PlainSegmentHoldsABevelledAnnularSector) {
  const RingDimensions d = DefaultRingDimensions();
  // The smallest and largest segment counts among the plain shapes in kShapes.
  for (const int segments : {4, 16}) {
    const auto meshes = BuildRingSegmentMeshes({segments, Outline::Plain}, d);
    ASSERT_FALSE(meshes.empty());
    // The gap is taken off each segment's angle once: with 4 segments and a gap of 2 degrees, 88
    // degrees remain.
    const float arc = glm::radians(360.0f / static_cast<float>(segments) - d.gapDegrees);
    const float sector =
        0.5f * arc * (d.outerRadius * d.outerRadius - d.innerRadius * d.innerRadius) * d.height;
    // Each bevel cuts a right triangle of side `bevel` from the section at its outer corner.
    const float bevels = 2.0f * 0.5f * d.bevel * d.bevel * arc * (d.outerRadius - d.bevel / 3.0f);
    // Flat facets cut slightly inside the true arc, so the volume may differ by half a percent of
    // the sector.
    EXPECT_NEAR(Measure(*meshes.front()).volume, sector - bevels, 0.005f * sector) << segments << " segments";
  }
}

TEST(RingSegmentShapes, FlowerAndSpikeOutlinesCutInBetweenTipsWhileCircleAndPlainStayRound) {
  const RingDimensions d = DefaultRingDimensions();
  const float width = d.outerRadius - d.innerRadius;
  // How much the outer edge's reach varies round the ring.
  auto reach = [&](Outline outline) {
    std::map<long, float> byAngle;
    for (const engine::MeshPtr& mesh : BuildRingSegmentMeshes({4, outline}, d)) {
      for (const glm::vec3& p : mesh->positions()) {
        // Columns are keyed in tenths of a degree, so 12.34 degrees goes to 123. Keeping the
        // largest radius per column drops the inner wall's vertices wherever an outer one shares
        // the angle.
        float& r = byAngle[std::lround(AngleDegrees(p) * 10.0f)];
        r = std::max(r, Radius(p));
      }
    }
    // Ten columns or more a segment, so the spread below measures the outline.
    EXPECT_GE(byAngle.size(), 40u);
    float lo = 1e9f, hi = 0.0f;
    for (const auto& [angle, r] : byAngle) {
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return hi - lo;
  };
  EXPECT_LT(reach(Outline::Plain), 1e-3f);
  EXPECT_LT(reach(Outline::Circle), 1e-3f);
  EXPECT_GT(reach(Outline::Flower), 0.15f * width);
  EXPECT_GT(reach(Outline::Spike), 0.25f * width);
}

TEST(RingSegmentShapes, CircleRingLeavesOnlyHairlineCuts) {
  const RingDimensions d = DefaultRingDimensions();
  const auto plain = BuildRingSegmentMeshes({4, Outline::Plain}, d);
  const auto circle = BuildRingSegmentMeshes({4, Outline::Circle}, d);
  ASSERT_EQ(plain.size(), 4u);
  ASSERT_EQ(circle.size(), 4u);
  auto firstAngle = [](const engine::Mesh& mesh) {
    float lo = 360.0f;
    // The smallest angle is the leading edge only for segment 0, whose sector starts at 0 degrees.
    for (const glm::vec3& p : mesh.positions()) lo = std::min(lo, AngleDegrees(p));
    return lo;
  };
  // The gap is split evenly between a segment's two ends, so a gap of 2 degrees puts the first
  // plain vertex at 1 degree.
  EXPECT_NEAR(firstAngle(*plain[0]), 0.5f * d.gapDegrees, 1e-3f);
  EXPECT_LT(firstAngle(*circle[0]), 0.5f * d.gapDegrees);
}

TEST(RingSegmentErrors, ImpossibleRingsAreRefusedWithAMessage) {
  // `message` is a fragment that the logged error must contain, so the wording round it can change
  // without breaking the test.
  struct Case {
    const char* what;
    RingShape shape;
    RingDimensions dims;
    const char* message;
  };
  // Each of these starts from the default sizes and spoils one value, so the expected message can
  // be tied to that value.
  RingDimensions inverted;
  inverted.innerRadius = 2.0f;
  RingDimensions flat;
  flat.height = 0.0f;
  RingDimensions wideGap;
  // Four segments have 360 / 4 = 90 degrees each, so this gap leaves nothing of them.
  wideGap.gapDegrees = 90.0f;
  RingDimensions deepBevel;
  deepBevel.bevel = 0.3f;
  const Case cases[] = {
      {"no segments", {0, Outline::Plain}, {}, "0 segments"},
      {"inner beyond outer", {8, Outline::Plain}, inverted, "radii"},
      {"no height", {8, Outline::Circle}, flat, "height"},
      {"gap as wide as a segment", {4, Outline::Flower}, wideGap, "gap"},
      {"bevel deeper than the slab", {8, Outline::Spike}, deepBevel, "bevel"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // The sink writes into `errors`, which lives for one pass of the loop. It has to be taken off
    // before the checks, since a failing ASSERT would leave the test with the sink still pointing
    // at a dead vector.
    engine::log::SetSink([&](engine::log::Level level, std::string_view message) {
      if (level == engine::log::Level::Error) errors.emplace_back(message);
    });
    const auto meshes = BuildRingSegmentMeshes(c.shape, c.dims);
    engine::log::SetSink({});
    EXPECT_TRUE(meshes.empty()) << c.what;
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.what << ": " << errors[0];
  }
}

// A tower part and the extent its mesh must have: `bottom` and `top` are heights on the y axis,
// `radius` the farthest reach from that axis. `build` is a plain function pointer, so the lambdas
// in the table cannot capture anything.
struct TowerPartCase {
  const char* name;
  engine::MeshPtr (*build)();
  float bottom;
  float top;
  float radius;
};

const TowerPartCase kTowerParts[] = {
    {"Pillar", [] { return BuildPillarMesh(0.5f); }, -1.0f, 0.0f, 0.5f},
    {"PillarCap", [] { return BuildPillarCapMesh(0.5f); }, 0.0f, kPillarCapHeight, 0.5f},
    {"Platform", [] { return BuildBottomPlatformMesh(DefaultPlatformDimensions()); },
     -DefaultPlatformDimensions().thickness, 0.0f, DefaultPlatformDimensions().radius},
    {"Stand", [] { return BuildStandMesh(DefaultStandDimensions()); }, -DefaultStandDimensions().height, 0.0f,
     DefaultStandDimensions().radius},
};

void PrintTo(const TowerPartCase& c, std::ostream* os) { *os << c.name; }

class TowerParts : public ::testing::TestWithParam<TowerPartCase> {};

TEST_P(TowerParts, IsAClosedValidSolidOfItsSize) {
  const engine::MeshPtr mesh = GetParam().build();
  ASSERT_NE(mesh, nullptr);
  std::string why;
  ASSERT_TRUE(mesh->Validate(&why)) << why;
  EXPECT_EQ(WatertightProblem(*mesh), "");
  EXPECT_GT(Measure(*mesh).volume, 0.0f);
  EXPECT_NEAR(mesh->bounds().min.y, GetParam().bottom, kTolerance);
  EXPECT_NEAR(mesh->bounds().max.y, GetParam().top, kTolerance);
  float reach = 0.0f;
  for (const glm::vec3& p : mesh->positions()) reach = std::max(reach, Radius(p));
  // Only the farthest vertex counts, so the stand's notches, which lie further in, do not disturb
  // the check.
  EXPECT_NEAR(reach, GetParam().radius, kTolerance);
  for (const glm::vec3& normal : mesh->normals()) ASSERT_NEAR(glm::length(normal), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(AllParts, TowerParts, ::testing::ValuesIn(kTowerParts),
                         [](const ::testing::TestParamInfo<TowerPartCase>& p) { return p.param.name; });

TEST(TowerPartFit, PillarFitsInsideTheRingsItCarries) {
  const RingDimensions d = DefaultRingDimensions();
  const engine::MeshPtr pillar = BuildPillarMesh(PillarRadiusFor(d));
  for (const glm::vec3& p : pillar->positions()) ASSERT_LT(Radius(p), d.innerRadius);
  // One unit tall at the full radius, so the builder's height formula holds once it is scaled.
  EXPECT_NEAR(Measure(*pillar).volume, glm::pi<float>() * PillarRadiusFor(d) * PillarRadiusFor(d), 0.01f);
}

TEST(TowerPartFit, StandNotchesShowRoundItsSide) {
  const StandDimensions d = DefaultStandDimensions();
  const engine::MeshPtr stand = BuildStandMesh(d);
  // Walk round the side wall (between the bevels) and count the dips into the notches.
  std::map<long, float> byAngle;
  for (const glm::vec3& p : stand->positions()) {
    // The stand spans -height to 0, so its side wall is centred on -height / 2. With a height of 1
    // and a bevel of 0.1, vertices from -0.9 to -0.1 are kept, plus a small allowance.
    if (std::abs(p.y + 0.5f * d.height) > 0.5f * d.height - d.bevel + 1e-3f) continue;
    float& r = byAngle[std::lround(AngleDegrees(p) * 100.0f)];
    r = std::max(r, Radius(p));
  }
  int dips = 0;
  bool inNotch = false;
  // The map hands out the columns in order of angle, which the count depends on. The walk does not
  // join its end to its start, so a notch lying across 0 degrees would count twice.
  for (const auto& [angle, r] : byAngle) {
    const bool deep = r < d.radius - 0.5f * d.notchDepth;
    // Counts only the step into a notch: the columns rim, deep, deep, rim make one dip. A column
    // is deep once it lies more than half the notch depth inside the radius.
    if (deep && !inNotch) ++dips;
    inNotch = deep;
  }
  EXPECT_EQ(dips, d.notches);
}

}  // namespace
}  // namespace Kelvaro
