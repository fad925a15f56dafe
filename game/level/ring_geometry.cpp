#include "game/level/ring_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/mesh_cache.h"
#include "game/foundation/mesh_detail.h"

namespace Kelvaro {
namespace {

constexpr double kTwoPi = 2.0 * glm::pi<double>();

// How large the tower is ever shown, in pixels per world unit on the phone screen (MeshDetail
// scales them to the screen the game is on). The ring under the ball is the nearest to the
// camera: its 1.6-unit outer radius is 114 px on the 540-wide window, 1.2 times that while a
// smash pulses it, so 274 px at 1080 wide. The home screen's ring, 102 px at 540, stays below
// that. The pillar's upper part climbs towards the camera and is shown larger (100 px for its
// 0.54 units at 1080 wide); the platform and the stand are seen from further off as the ball
// reaches them (214 px for the platform's 2 units).
constexpr double kTowerPixelsPerUnit = 171.0;
constexpr double kPillarPixelsPerUnit = 185.0;
constexpr double kBasePixelsPerUnit = 107.0;
// Whole petals and spikes on each segment, so the cuts fall in the outline's valleys and
// every segment of a ring has the same shape.
constexpr int kFlowerPetalsPerSegment = 3;
constexpr int kSpikesPerSegment = 5;
// How far valleys cut in, as a share of the ring's width (outer minus inner radius).
constexpr double kFlowerDepthShare = 0.22;
constexpr double kSpikeDepthShare = 0.30;
// A circle ring reads as one disc: hairline cuts and a half-round rim.
constexpr float kCircleMaxGapDegrees = 0.25f;
// The bevel may take at most this share of the ring's height or width.
constexpr float kMaxBevelShare = 0.25f;

constexpr float kPillarCapRounding = 0.09f;
// Share of a notch's width taken by each sloped wall, so a notch reads as a cut, not a step.
constexpr double kNotchWallShare = 0.2;

// Step of the one-sided differences that give the outline's normals.
constexpr double kNormalStep = 1e-6;
// Below this the radial offset of a steep wall would shoot off; no shape here gets near it.
constexpr double kMinRadialShare = 0.25;

double Radians(double degrees) { return degrees * glm::pi<double>() / 180.0; }

// Every round mesh here is cut for the screen share (OnScreen below), so its cache key carries it.
float CutFor() { return static_cast<float>(MeshDetail::ScreenShare()); }

// Longest arc between two columns of a round outline of `radius` world units.
double ArcStep(double radius, double pixelsPerUnit) {
  return MeshDetail::MaxArcStep(MeshDetail::OnScreen(radius * pixelsPerUnit));
}

// Steps round a rim of `rounding` world units through `sweep` radians.
int RimSteps(double sweep, float rounding, double pixelsPerUnit) {
  return MeshDetail::StepsFor(sweep, MeshDetail::OnScreen(static_cast<double>(rounding) * pixelsPerUnit));
}

// The point at `radius` along angle `theta`, in the (x, z) plane.
glm::dvec2 Polar(double theta, double radius) { return {radius * std::sin(theta), radius * std::cos(theta)}; }

double Cross(const glm::dvec2& a, const glm::dvec2& b) { return a.x * b.y - a.y * b.x; }

// The outer edge of a solid in polar form: a radius for every angle, with the angles where the
// edge has a kink (the walls on either side of a kink get their own normals).
struct Outline {
  enum class Kind { Round, Flower, Polygon };
  struct Corner {
    double fraction;  // of one period, ascending from 0
    double radius;
    bool arcToNext;  // a circular arc to the next corner; otherwise a straight edge
  };
  Kind kind = Kind::Round;
  double radius = 1.0;          // Round; Flower: the petals' tips
  double depth = 0.0;           // Flower: how far the valleys cut in
  int periods = 1;              // petals or polygon repeats in a full turn
  std::vector<Corner> corners;  // Polygon: one period

  double Period() const { return kTwoPi / periods; }

  double RadiusAt(double theta) const {
    switch (kind) {
      case Kind::Round: return radius;
      case Kind::Flower:
        // |sin| gives round petals and pinched valleys at multiples of the period.
        return radius - depth * (1.0 - std::abs(std::sin(0.5 * periods * theta)));
      case Kind::Polygon: return PolygonRadiusAt(theta);
    }
    return radius;
  }

  glm::dvec2 PointAt(double theta) const { return Polar(theta, RadiusAt(theta)); }

  // Kinks strictly inside (from, to), or in [from, to) when `includeFrom`.
  std::vector<double> CornersBetween(double from, double to, bool includeFrom) const {
    std::vector<double> out;
    if (kind == Kind::Round) return out;
    const double period = Period();
    const double first = std::floor(from / period) - 1.0;
    const double last = std::ceil(to / period) + 1.0;
    for (double k = first; k <= last; k += 1.0) {
      auto add = [&](double theta) {
        if ((theta > from || (includeFrom && theta == from)) && theta < to) out.push_back(theta);
      };
      if (kind == Kind::Flower) {
        add(k * period);
      } else {
        for (const Corner& c : corners) add((k + c.fraction) * period);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  double PolygonRadiusAt(double theta) const {
    const double period = Period();
    const double local = theta / period;
    const double base = std::floor(local);
    const double fraction = local - base;
    std::size_t c = corners.size() - 1;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      if (fraction < corners[i + 1].fraction) {
        c = i;
        break;
      }
    }
    const Corner& a = corners[c];
    if (a.arcToNext) return a.radius;
    const bool wraps = c + 1 == corners.size();
    const Corner& b = wraps ? corners.front() : corners[c + 1];
    const double bFraction = wraps ? 1.0 + b.fraction : b.fraction;
    const glm::dvec2 pa = Polar((base + a.fraction) * period, a.radius);
    const glm::dvec2 pb = Polar((base + bFraction) * period, b.radius);
    const glm::dvec2 edge = pb - pa;
    // Where the ray along theta crosses the straight edge from pa to pb.
    return Cross(pa, edge) / Cross(Polar(theta, 1.0), edge);
  }
};

// The outward normal of the outline in the (x, z) plane, from a step towards `side` (+1 the
// growing angle, -1 the other way).
glm::dvec2 OutlineNormal(const Outline& outline, double theta, double side) {
  const glm::dvec2 tangent = (outline.PointAt(theta + side * kNormalStep) - outline.PointAt(theta)) * side;
  glm::dvec2 n = glm::normalize(glm::dvec2(tangent.y, -tangent.x));
  if (glm::dot(n, Polar(theta, 1.0)) < 0.0) n = -n;
  return n;
}

glm::dvec2 SmoothOutlineNormal(const Outline& outline, double theta) {
  const glm::dvec2 tangent = outline.PointAt(theta + kNormalStep) - outline.PointAt(theta - kNormalStep);
  glm::dvec2 n = glm::normalize(glm::dvec2(tangent.y, -tangent.x));
  if (glm::dot(n, Polar(theta, 1.0)) < 0.0) n = -n;
  return n;
}

// One point of a solid's cross-section. Points on the outline sit `offset` in from the outer
// edge, measured square to the edge; fixed points sit at radius `offset` from the axis.
// `normal` is in the section's plane: x outwards (along the outline's normal for outline
// points, along the radius for fixed ones), y up.
struct SectionPoint {
  bool onOutline = true;
  float offset = 0.0f;
  float y = 0.0f;
  glm::vec2 normal{1.0f, 0.0f};
};
// Points joined by smooth shading; neighbouring bands meet at a hard edge.
using Band = std::vector<SectionPoint>;

// A straight band; its normal faces outwards for a section walked top face outwards, outer
// edge downwards, bottom face inwards. A band from a fixed point to the outline needs the
// outline's nominal radius to tell which way is out.
Band FlatBand(SectionPoint a, SectionPoint b, float outlineRadius = 0.0f) {
  auto out = [&](const SectionPoint& p) { return p.onOutline ? outlineRadius - p.offset : p.offset; };
  const glm::vec2 n = glm::normalize(glm::vec2(a.y - b.y, out(b) - out(a)));
  a.normal = n;
  b.normal = n;
  return {a, b};
}

SectionPoint OnOutline(float inset, float y) { return {true, inset, y, {1.0f, 0.0f}}; }
SectionPoint Fixed(float radius, float y) { return {false, radius, y, {1.0f, 0.0f}}; }

// A bevelled outer edge: top bevel, wall, bottom bevel, from the top down.
std::vector<Band> BevelledEdge(float top, float bottom, float bevel) {
  if (bevel <= 0.0f) return {FlatBand(OnOutline(0.0f, top), OnOutline(0.0f, bottom))};
  return {FlatBand(OnOutline(bevel, top), OnOutline(0.0f, top - bevel)),
          FlatBand(OnOutline(0.0f, top - bevel), OnOutline(0.0f, bottom + bevel)),
          FlatBand(OnOutline(0.0f, bottom + bevel), OnOutline(bevel, bottom))};
}

// A quarter or half round from angle `from` to `to` (radians, 0 pointing outwards, growing
// upwards) about the point `rounding` in from the edge at height `centreY`.
Band RoundBand(float centreY, float rounding, double from, double to, int steps) {
  Band band;
  for (int s = 0; s <= steps; ++s) {
    const double phi = from + (to - from) * s / steps;
    const glm::vec2 n{static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi))};
    band.push_back({true, rounding - rounding * n.x, centreY + rounding * n.y, n});
  }
  return band;
}

// A solid swept round the y axis: a sector from theta0 to theta1 closed by flat end faces, or
// a full turn. The section runs top face (from the inner radius out), the outer bands from the
// top down, the bottom face (back in) and the inner wall; an inner radius of 0 closes the top
// and bottom faces at the axis and leaves out the inner wall.
struct SweptSolid {
  std::string name;
  Outline outline;
  std::vector<Band> outerBands;
  float innerRadius = 0.0f;
  double theta0 = 0.0;
  double theta1 = kTwoPi;
  bool fullTurn = true;
  double maxStep = ArcStep(kRingOuterRadius, kTowerPixelsPerUnit);
};

// One angle at which the solid has a column of vertices. At a kink of the outline the walls on
// its two sides ("left", the smaller angles, and "right") get their own normals and offsets.
struct Column {
  double theta = 0.0;
  float u = 0.0f;
  glm::vec3 radial{0.0f};
  double radius = 0.0;
  glm::vec3 normal[2];
  double offsetScale[2] = {1.0, 1.0};
  bool split = false;
};
constexpr int kLeft = 0;
constexpr int kRight = 1;

glm::vec3 ToXZ(const glm::dvec2& v) { return {static_cast<float>(v.x), 0.0f, static_cast<float>(v.y)}; }

// Outline points are moved along the radius, so every column stays in one vertical plane and
// the end faces stay flat; dividing by the normal's share of the radius keeps the offset square
// to the edge the same on straight and sloped walls.
double RadialOffsetScale(const glm::dvec2& normal, const glm::dvec2& radial) {
  return 1.0 / std::max(glm::dot(normal, radial), kMinRadialShare);
}

std::vector<double> ColumnAngles(const SweptSolid& solid) {
  const double span = solid.theta1 - solid.theta0;
  const int steps = std::max(1, static_cast<int>(std::ceil(span / solid.maxStep - 1e-9)));
  const double step = span / steps;
  const std::vector<double> corners =
      solid.outline.CornersBetween(solid.theta0, solid.theta1, solid.fullTurn);
  std::vector<double> angles;
  for (int s = 0; s <= steps; ++s) {
    const double theta = solid.theta0 + step * s;
    const bool ends = s == 0 || s == steps;
    // A regular column right next to a kink would make a sliver; the kink takes its place.
    const bool crowded = std::any_of(corners.begin(), corners.end(),
                                     [&](double c) { return std::abs(c - theta) < 0.25 * step; });
    if (ends || !crowded) angles.push_back(theta);
  }
  for (double c : corners) {
    if (c != solid.theta0) angles.push_back(c);
  }
  std::sort(angles.begin(), angles.end());
  return angles;
}

std::vector<Column> MakeColumns(const SweptSolid& solid) {
  const std::vector<double> angles = ColumnAngles(solid);
  const std::vector<double> corners =
      solid.outline.CornersBetween(solid.theta0, solid.theta1, solid.fullTurn);
  const double span = solid.theta1 - solid.theta0;
  std::vector<Column> columns;
  columns.reserve(angles.size());
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const double theta = angles[i];
    const bool isCorner = std::find(corners.begin(), corners.end(), theta) != corners.end();
    const bool isEnd = !solid.fullTurn && (i == 0 || i + 1 == angles.size());
    if (solid.fullTurn && i + 1 == angles.size()) {
      // The last column closes the turn: the same vertices as the first, so no crack opens.
      Column wrap = columns.front();
      wrap.u = 1.0f;
      columns.push_back(wrap);
      continue;
    }
    Column col;
    col.theta = theta;
    col.u = static_cast<float>((theta - solid.theta0) / span);
    const glm::dvec2 radial = Polar(theta, 1.0);
    col.radial = ToXZ(radial);
    col.radius = solid.outline.RadiusAt(theta);
    if (isCorner || isEnd) {
      const glm::dvec2 left = OutlineNormal(solid.outline, theta, -1.0);
      const glm::dvec2 right = OutlineNormal(solid.outline, theta, 1.0);
      col.normal[kLeft] = ToXZ(left);
      col.normal[kRight] = ToXZ(right);
      col.split = true;
      if (isCorner) {
        // Mitre: both walls' offsets meet on the bisector of their normals.
        const glm::dvec2 mitre = glm::normalize(left + right);
        const double scale =
            RadialOffsetScale(mitre, radial) / std::max(glm::dot(mitre, left), kMinRadialShare);
        col.offsetScale[kLeft] = col.offsetScale[kRight] = scale;
      } else {
        col.offsetScale[kLeft] = RadialOffsetScale(left, radial);
        col.offsetScale[kRight] = RadialOffsetScale(right, radial);
      }
    } else {
      const glm::dvec2 n = SmoothOutlineNormal(solid.outline, theta);
      col.normal[kLeft] = col.normal[kRight] = ToXZ(n);
      col.offsetScale[kLeft] = col.offsetScale[kRight] = RadialOffsetScale(n, radial);
    }
    columns.push_back(col);
  }
  return columns;
}

class MeshBuilder {
 public:
  uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    positions_.push_back(p);
    normals_.push_back(n);
    uvs_.push_back(uv);
    return static_cast<uint32_t>(positions_.size() - 1);
  }
  // Corners counter-clockwise seen from the front. Triangles that collapse onto the axis are
  // left out, so discs closed at the centre carry no zero-area faces.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    if (positions_[a] == positions_[b] || positions_[b] == positions_[c] || positions_[a] == positions_[c])
      return;
    indices_.insert(indices_.end(), {a, b, c});
  }
  engine::MeshPtr Finish(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetPositions(std::move(positions_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetUVs(std::move(uvs_));
    mesh->SetIndices(std::move(indices_));
    return mesh;
  }

 private:
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<uint32_t> indices_;
};

// The whole cross-section as one loop of bands, walked top face outwards, outer edge
// downwards, bottom face inwards, inner wall upwards.
std::vector<Band> SectionLoop(const SweptSolid& solid) {
  const SectionPoint& topEdge = solid.outerBands.front().front();
  const SectionPoint& bottomEdge = solid.outerBands.back().back();
  const auto nominal = static_cast<float>(solid.outline.radius);
  std::vector<Band> loop;
  loop.push_back(
      FlatBand(Fixed(solid.innerRadius, topEdge.y), OnOutline(topEdge.offset, topEdge.y), nominal));
  loop.insert(loop.end(), solid.outerBands.begin(), solid.outerBands.end());
  loop.push_back(
      FlatBand(OnOutline(bottomEdge.offset, bottomEdge.y), Fixed(solid.innerRadius, bottomEdge.y), nominal));
  if (solid.innerRadius > 0.0f) {
    loop.push_back(FlatBand(Fixed(solid.innerRadius, bottomEdge.y), Fixed(solid.innerRadius, topEdge.y)));
  }
  return loop;
}

glm::vec3 PointPosition(const Column& col, const SectionPoint& p, int side) {
  const double offset = p.offset;
  const double radius = p.onOutline ? col.radius - offset * col.offsetScale[side] : offset;
  return col.radial * static_cast<float>(radius) + glm::vec3(0.0f, p.y, 0.0f);
}

glm::vec3 PointNormal(const Column& col, const SectionPoint& p, int side) {
  const glm::vec3 outwards = p.onOutline ? col.normal[side] : col.radial;
  return glm::normalize(outwards * p.normal.x + glm::vec3(0.0f, p.normal.y, 0.0f));
}

// v runs once round the section, by length, so texture detail keeps its size across bands.
std::vector<std::vector<float>> SectionV(const std::vector<Band>& loop, float nominalRadius) {
  auto at = [&](const SectionPoint& p) {
    return glm::vec2(p.onOutline ? nominalRadius - p.offset : p.offset, p.y);
  };
  std::vector<std::vector<float>> v;
  float length = 0.0f;
  for (const Band& band : loop) {
    std::vector<float>& bv = v.emplace_back();
    for (std::size_t j = 0; j < band.size(); ++j) {
      if (j > 0) length += glm::distance(at(band[j - 1]), at(band[j]));
      bv.push_back(length);
    }
  }
  for (auto& bv : v)
    for (float& x : bv) x = length > 0.0f ? x / length : 0.0f;
  return v;
}

// A flat end face across the section, fanned from its first point (the section is convex).
void EndFace(MeshBuilder& b, const Column& col, const std::vector<Band>& loop, int side, bool atStart) {
  const glm::vec3 tangent{static_cast<float>(std::cos(col.theta)), 0.0f,
                          static_cast<float>(-std::sin(col.theta))};
  const glm::vec3 normal = atStart ? -tangent : tangent;
  std::vector<glm::vec3> ring;
  for (const Band& band : loop)
    for (std::size_t j = 0; j + 1 < band.size(); ++j) ring.push_back(PointPosition(col, band[j], side));
  float lo = ring.front().y, hi = ring.front().y, closest = 1e9f, farthest = 0.0f;
  for (const glm::vec3& p : ring) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
    const float r = glm::dot(p, col.radial);
    closest = std::min(closest, r);
    farthest = std::max(farthest, r);
  }
  std::vector<uint32_t> idx;
  for (const glm::vec3& p : ring) {
    const glm::vec2 uv{(glm::dot(p, col.radial) - closest) / std::max(farthest - closest, 1e-6f),
                       (p.y - lo) / std::max(hi - lo, 1e-6f)};
    idx.push_back(b.Vertex(p, normal, uv));
  }
  // The loop runs clockwise seen from the start side; reverse it there.
  for (std::size_t i = 1; i + 1 < idx.size(); ++i) {
    if (atStart)
      b.Triangle(idx[0], idx[i + 1], idx[i]);
    else
      b.Triangle(idx[0], idx[i], idx[i + 1]);
  }
}

engine::MeshPtr BuildSweptSolid(const SweptSolid& solid) {
  const std::vector<Column> columns = MakeColumns(solid);
  const std::vector<Band> loop = SectionLoop(solid);
  const std::vector<std::vector<float>> v = SectionV(loop, static_cast<float>(solid.outline.radius));
  MeshBuilder b;
  for (std::size_t bi = 0; bi < loop.size(); ++bi) {
    const Band& band = loop[bi];
    std::vector<uint32_t> previousRight;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const Column& col = columns[k];
      std::vector<uint32_t> left, right;
      for (std::size_t j = 0; j < band.size(); ++j) {
        const SectionPoint& p = band[j];
        const glm::vec2 uv{col.u, v[bi][j]};
        left.push_back(b.Vertex(PointPosition(col, p, kLeft), PointNormal(col, p, kLeft), uv));
        right.push_back(col.split && p.onOutline
                            ? b.Vertex(PointPosition(col, p, kRight), PointNormal(col, p, kRight), uv)
                            : left.back());
      }
      if (k > 0) {
        for (std::size_t j = 0; j + 1 < band.size(); ++j) {
          b.Triangle(previousRight[j], previousRight[j + 1], left[j + 1]);
          b.Triangle(previousRight[j], left[j + 1], left[j]);
        }
      }
      previousRight = std::move(right);
    }
  }
  if (!solid.fullTurn) {
    EndFace(b, columns.front(), loop, kRight, true);
    EndFace(b, columns.back(), loop, kLeft, false);
  }
  return b.Finish(solid.name);
}

const char* OutlineName(RingShape::Outline outline) {
  switch (outline) {
    case RingShape::Outline::Plain: return "Plain";
    case RingShape::Outline::Circle: return "Circle";
    case RingShape::Outline::Flower: return "Flower";
    case RingShape::Outline::Spike: return "Spike";
  }
  return "Unknown";
}

// Why a ring cannot be built from these values, or empty when it can.
std::string RingProblem(const RingShape& shape, const RingDimensions& d) {
  if (shape.segments < 1) return fmt::format("{} segments; a ring needs at least one", shape.segments);
  if (!(d.innerRadius > 0.0f) || !(d.outerRadius > d.innerRadius))
    return fmt::format("radii {} to {}; need 0 < inner < outer", d.innerRadius, d.outerRadius);
  if (!(d.height > 0.0f)) return fmt::format("height {}; it must be positive", d.height);
  if (!(d.gapDegrees >= 0.0f) || !(d.gapDegrees < 360.0f / static_cast<float>(shape.segments)))
    return fmt::format("gap of {} degrees; it must be at least 0 and less than a segment's {}", d.gapDegrees,
                       360.0f / static_cast<float>(shape.segments));
  const float maxBevel = kMaxBevelShare * std::min(d.height, d.outerRadius - d.innerRadius);
  if (!(d.bevel >= 0.0f) || d.bevel > maxBevel)
    return fmt::format("bevel {}; it must lie in [0, {}] for these sizes", d.bevel, maxBevel);
  return {};
}

Outline RingOutline(const RingShape& shape, const RingDimensions& d) {
  const double width = d.outerRadius - d.innerRadius;
  Outline o;
  o.radius = d.outerRadius;
  switch (shape.outline) {
    case RingShape::Outline::Plain:
    case RingShape::Outline::Circle: break;
    case RingShape::Outline::Flower:
      o.kind = Outline::Kind::Flower;
      o.depth = kFlowerDepthShare * width;
      o.periods = shape.segments * kFlowerPetalsPerSegment;
      break;
    case RingShape::Outline::Spike:
      o.kind = Outline::Kind::Polygon;
      o.periods = shape.segments * kSpikesPerSegment;
      const double outer = d.outerRadius;
      o.corners = {{0.0, outer - kSpikeDepthShare * width, false}, {0.5, outer, false}};
      break;
  }
  return o;
}

// The longest arc between two columns of a ring's outline. A flower bends fastest at its
// petals' tips, where the curve's radius is r^2 / (r - r'') with r'' = -depth * (periods / 2)^2:
// a step short enough there keeps the whole outline within the sag allowed.
double OutlineStep(const Outline& o) {
  if (o.kind != Outline::Kind::Flower) return ArcStep(o.radius, kTowerPixelsPerUnit);
  const double bend = o.depth * 0.25 * o.periods * o.periods;
  const double tipRadius = o.radius * o.radius / (o.radius + bend);
  return ArcStep(tipRadius, kTowerPixelsPerUnit) * tipRadius / o.radius;
}

}  // namespace

RingDimensions DefaultRingDimensions() { return RingDimensions{}; }

float RingSegmentCenterDegrees(int segments, int index) {
  return (static_cast<float>(index) + 0.5f) * 360.0f / static_cast<float>(segments);
}

std::vector<engine::MeshPtr> BuildRingSegmentMeshes(const RingShape& shape, const RingDimensions& dims) {
  if (const std::string problem = RingProblem(shape, dims); !problem.empty()) {
    engine::log::Error("BuildRingSegmentMeshes: cannot build a {}-part {} ring: {}", shape.segments,
                       OutlineName(shape.outline), problem);
    return {};
  }
  const float top = 0.5f * dims.height;
  const float bottom = -top;
  const bool circle = shape.outline == RingShape::Outline::Circle;
  const float gap = circle ? std::min(dims.gapDegrees, kCircleMaxGapDegrees) : dims.gapDegrees;

  SweptSolid solid;
  solid.outline = RingOutline(shape, dims);
  solid.innerRadius = dims.innerRadius;
  solid.fullTurn = false;
  solid.maxStep = OutlineStep(solid.outline);
  if (circle) {
    const float rounding = std::min(top, 0.5f * (dims.outerRadius - dims.innerRadius));
    const double half = glm::pi<double>();
    solid.outerBands = {
        RoundBand(0.0f, rounding, 0.5 * half, -0.5 * half, RimSteps(half, rounding, kTowerPixelsPerUnit))};
    if (rounding < top) {
      // A ring wider than it is tall keeps a vertical wall between the two quarter rounds.
      const int quarter = RimSteps(0.5 * half, rounding, kTowerPixelsPerUnit);
      solid.outerBands = {RoundBand(top - rounding, rounding, 0.5 * half, 0.0, quarter),
                          FlatBand(OnOutline(0.0f, top - rounding), OnOutline(0.0f, bottom + rounding)),
                          RoundBand(bottom + rounding, rounding, 0.0, -0.5 * half, quarter)};
    }
  } else {
    solid.outerBands = BevelledEdge(top, bottom, dims.bevel);
  }

  const double sector = kTwoPi / shape.segments;
  const double halfGap = 0.5 * Radians(gap);
  std::vector<engine::MeshPtr> meshes;
  meshes.reserve(static_cast<std::size_t>(shape.segments));
  for (int i = 0; i < shape.segments; ++i) {
    solid.theta0 = sector * i + halfGap;
    solid.theta1 = sector * (i + 1) - halfGap;
    solid.name = fmt::format("RingSegment{}{}_{}", shape.segments, OutlineName(shape.outline), i);
    meshes.push_back(BuildSweptSolid(solid));
  }
  return meshes;
}

std::vector<engine::MeshPtr> SharedRingSegmentMeshes(const RingShape& shape, const RingDimensions& dims) {
  const auto key = [&](int index) {
    return engine::MeshKey{
        "RingSegment",
        {static_cast<float>(shape.segments), static_cast<float>(shape.outline), static_cast<float>(index),
         dims.innerRadius, dims.outerRadius, dims.height, dims.gapDegrees, dims.bevel, CutFor()}};
  };
  // A shape without segments is refused, and logged, by the builder.
  if (shape.segments < 1) return BuildRingSegmentMeshes(shape, dims);
  std::vector<engine::MeshPtr> meshes;
  meshes.reserve(static_cast<std::size_t>(shape.segments));
  std::vector<engine::MeshPtr> made;
  for (int i = 0; i < shape.segments; ++i) {
    meshes.push_back(engine::MeshCache::Get(key(i), [&]() -> engine::MeshPtr {
      // The first miss builds the whole ring; its other segments are stored as they are asked.
      if (made.empty()) made = BuildRingSegmentMeshes(shape, dims);
      return made.empty() ? nullptr : made[static_cast<std::size_t>(i)];
    }));
    if (!meshes.back()) return {};
  }
  return meshes;
}

std::vector<std::optional<glm::mat4>> SegmentTurnsFromFirst(const std::vector<engine::MeshPtr>& meshes,
                                                            bool compareUvs) {
  std::vector<std::optional<glm::mat4>> turns(meshes.size());
  if (meshes.empty() || !meshes[0]) return turns;
  const engine::Mesh& first = *meshes[0];
  turns[0] = glm::mat4(1.0f);
  // A hair against float noise in the swept vertices, far below a pixel at any distance.
  constexpr float kTolerance = 1e-4f;
  const auto near = [](const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(kTolerance)));
  };
  const double sector = kTwoPi / static_cast<double>(meshes.size());
  for (std::size_t i = 1; i < meshes.size(); ++i) {
    const engine::Mesh* m = meshes[i].get();
    if (!m || m->indices() != first.indices() || (compareUvs && m->uvs() != first.uvs()) ||
        m->colors() != first.colors() || m->positions().size() != first.positions().size() ||
        m->normals().size() != first.normals().size())
      continue;
    for (const double sign : {1.0, -1.0}) {
      const glm::mat4 turn = glm::rotate(
          glm::mat4(1.0f), static_cast<float>(sign * sector * static_cast<double>(i)), glm::vec3(0, 1, 0));
      const glm::mat3 r(turn);
      bool same = true;
      for (std::size_t v = 0; same && v < first.positions().size(); ++v)
        same = near(r * first.positions()[v], m->positions()[v]);
      for (std::size_t v = 0; same && v < first.normals().size(); ++v)
        same = near(r * first.normals()[v], m->normals()[v]);
      if (same) {
        turns[i] = turn;
        break;
      }
    }
  }
  return turns;
}

float PillarRadiusFor(const RingDimensions& dims) { return dims.innerRadius - kPillarClearance; }

engine::MeshPtr BuildPillarMesh(float radius) {
  SweptSolid solid;
  solid.name = "Pillar";
  solid.outline.radius = radius;
  solid.outerBands = {FlatBand(OnOutline(0.0f, 0.0f), OnOutline(0.0f, -1.0f))};
  solid.maxStep = ArcStep(radius, kPillarPixelsPerUnit);
  return BuildSweptSolid(solid);
}

engine::MeshPtr BuildPillarCapMesh(float radius) {
  const float rounding = std::min({kPillarCapRounding, kPillarCapHeight, radius});
  SweptSolid solid;
  solid.name = "PillarCap";
  solid.outline.radius = radius;
  solid.outerBands = {RoundBand(kPillarCapHeight - rounding, rounding, 0.5 * glm::pi<double>(), 0.0,
                                RimSteps(0.5 * glm::pi<double>(), rounding, kPillarPixelsPerUnit))};
  if (rounding < kPillarCapHeight) {
    solid.outerBands.push_back(FlatBand(OnOutline(0.0f, kPillarCapHeight - rounding), OnOutline(0.0f, 0.0f)));
  }
  // The cap must match the pillar's columns, or light would show a seam where they meet.
  solid.maxStep = ArcStep(radius, kPillarPixelsPerUnit);
  return BuildSweptSolid(solid);
}

PlatformDimensions DefaultPlatformDimensions() { return PlatformDimensions{}; }

engine::MeshPtr BuildBottomPlatformMesh(const PlatformDimensions& dims) {
  SweptSolid solid;
  solid.name = "BottomPlatform";
  solid.outline.radius = dims.radius;
  const float bevel = std::clamp(dims.bevel, 0.0f, kMaxBevelShare * std::min(dims.thickness, dims.radius));
  solid.outerBands = BevelledEdge(0.0f, -dims.thickness, bevel);
  solid.maxStep = ArcStep(dims.radius, kBasePixelsPerUnit);
  return BuildSweptSolid(solid);
}

StandDimensions DefaultStandDimensions() { return StandDimensions{}; }

engine::MeshPtr BuildStandMesh(const StandDimensions& dims) {
  SweptSolid solid;
  solid.name = "Stand";
  solid.outline.radius = dims.radius;
  if (dims.notches > 0 && dims.notchDepth > 0.0f) {
    // Per notch: the full rim, then a sloped wall down, the notch floor, a sloped wall up.
    const int notches = dims.notches;
    const double width = std::clamp(static_cast<double>(dims.notchWidthDegrees) * notches / 360.0, 0.05, 0.9);
    const double wall = kNotchWallShare * width;
    const double floorRadius = std::max(0.1f * dims.radius, dims.radius - dims.notchDepth);
    solid.outline.kind = Outline::Kind::Polygon;
    solid.outline.periods = notches;
    solid.outline.corners = {{0.0, dims.radius, true},
                             {1.0 - width, dims.radius, false},
                             {1.0 - width + wall, floorRadius, true},
                             {1.0 - wall, floorRadius, false}};
  }
  const float bevel = std::clamp(dims.bevel, 0.0f, kMaxBevelShare * std::min(dims.height, dims.radius));
  solid.outerBands = BevelledEdge(0.0f, -dims.height, bevel);
  solid.maxStep = ArcStep(dims.radius, kBasePixelsPerUnit);
  return BuildSweptSolid(solid);
}

engine::MeshPtr SharedPillarMesh(float radius) {
  return engine::MeshCache::Get({"Pillar", {radius, CutFor()}}, [&] { return BuildPillarMesh(radius); });
}

engine::MeshPtr SharedPillarCapMesh(float radius) {
  return engine::MeshCache::Get({"PillarCap", {radius, CutFor()}},
                                [&] { return BuildPillarCapMesh(radius); });
}

engine::MeshPtr SharedBottomPlatformMesh(const PlatformDimensions& dims) {
  return engine::MeshCache::Get({"BottomPlatform", {dims.radius, dims.thickness, dims.bevel, CutFor()}},
                                [&] { return BuildBottomPlatformMesh(dims); });
}

engine::MeshPtr SharedStandMesh(const StandDimensions& dims) {
  const engine::MeshKey key{"Stand",
                            {dims.radius, dims.height, static_cast<float>(dims.notches), dims.notchDepth,
                             dims.notchWidthDegrees, dims.bevel, CutFor()}};
  return engine::MeshCache::Get(key, [&] { return BuildStandMesh(dims); });
}

}  // namespace Kelvaro
