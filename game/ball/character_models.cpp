#include "game/ball/character_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/color_contrast.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/foundation/mesh_detail.h"
#include "game/foundation/player_prefs_controller.h"

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = glm::pi<float>();
constexpr float kTwoPi = glm::two_pi<float>();
constexpr std::string_view kShader = "Custom/self-illumni-spec";

// Painted spheres: an equirectangular texture, about as many texels across the visible half
// as the ball has pixels at game size, so features stay crisp without shimmering.
constexpr int kSphereTextureWidth = 128;
constexpr int kSphereTextureHeight = 64;
// Edges are blended over this many radians of the sphere (about one and a half texels).
constexpr float kEdge = 1.5f * kTwoPi / static_cast<float>(kSphereTextureWidth);
// The largest radius at which each view shows the ball, in pixels of the phone screen (see
// MeshDetail): play's 0.3-unit ball is up to 26 px on the 540-wide window at the top of a
// bounce, and its outline bends 1.25 times as much while it stretches on the way up; the home
// screen's is 28 px there, stretched the same way; the shop draws it 120 px into its 480-high
// target, which a 1080-wide screen shows 1.47 times larger, and never stretches it.
constexpr float kPlayPixels = 66.0f;
constexpr float kHomePixels = 70.0f;
constexpr float kShopPixels = 176.0f;

// Faces look up at the camera, which sits behind and above the ball (towards -z, +y).
const vec3 kFaceForward = glm::normalize(vec3(0.0f, 0.5f, -0.87f));
const vec3 kFaceRight{1.0f, 0.0f, 0.0f};
const vec3 kFaceUp = glm::cross(kFaceRight, kFaceForward);

constexpr std::array<std::string_view, CharacterModels::kCount> kNames{
    "Plain",   "Candy",  "TwoTone", "Faceted", "Chrome", "Beach",
    "Eyeball", "Planet", "Dice",    "Smiley",  "Golf",   "Crystal"};

// ------------------------------------------------------------------------------ painting

// 1 inside a shape whose signed distance is `d` (negative inside), 0 outside, blended over
// `edge` so outlines are smooth at any size.
float Cover(float d, float edge = kEdge) { return std::clamp(0.5f - d / edge, 0.0f, 1.0f); }

vec3 Mix(const vec3& a, const vec3& b, float t) { return a + (b - a) * t; }

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A small integer hash: stable noise without touching the game's random stream.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

using SpherePaint = vec3 (*)(const vec3& n);

// The texture of a UV sphere from engine::primitives::Sphere: its u runs round from +x
// towards +z and its v is 1 at the north pole (the texture's last row).
engine::TexturePtr PaintSphere(std::string name, SpherePaint paint) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kSphereTextureWidth * kSphereTextureHeight * 4));
  for (int j = 0; j < kSphereTextureHeight; ++j) {
    const float fromNorth = 1.0f - (static_cast<float>(j) + 0.5f) / static_cast<float>(kSphereTextureHeight);
    const float theta = fromNorth * kPi;
    for (int i = 0; i < kSphereTextureWidth; ++i) {
      const float phi = (static_cast<float>(i) + 0.5f) / static_cast<float>(kSphereTextureWidth) * kTwoPi;
      const vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      const vec3 c = paint(n);
      const std::size_t o = static_cast<std::size_t>((j * kSphereTextureWidth + i) * 4);
      rgba[o] = Byte(c.r);
      rgba[o + 1] = Byte(c.g);
      rgba[o + 2] = Byte(c.b);
      rgba[o + 3] = 255;
    }
  }
  return std::make_shared<engine::Texture>(std::move(name), kSphereTextureWidth, kSphereTextureHeight,
                                           std::move(rgba));
}

// Angle round the vertical, 0 to 1 (the sphere's u).
float Around(const vec3& n) {
  float a = std::atan2(n.z, n.x) / kTwoPi;
  if (a < 0.0f) a += 1.0f;
  return a;
}
// Angle from the north pole, 0 to 1 (1 - the sphere's v).
float FromNorth(const vec3& n) { return std::acos(std::clamp(n.y, -1.0f, 1.0f)) / kPi; }

// Position on the face that looks at the camera: x right, y up, `facing` 1 at its centre.
struct FaceCoords {
  float x;
  float y;
  float facing;
};
FaceCoords Face(const vec3& n) {
  return {glm::dot(n, kFaceRight), glm::dot(n, kFaceUp), glm::dot(n, kFaceForward)};
}

// ---- the painted looks ----

vec3 PaintCandy(const vec3& n) {
  // Three stripes winding once from pole to pole, like a twisted sweet.
  const float s = 3.0f * Around(n) + 1.5f * FromNorth(n);
  const float stripe = std::abs(s - std::floor(s) - 0.5f) * 2.0f;  // 0 mid-red, 1 mid-white
  const float edge = 0.08f;
  const float w = std::clamp((stripe - 0.5f) / edge + 0.5f, 0.0f, 1.0f);
  return Mix({0.90f, 0.10f, 0.22f}, {0.99f, 0.97f, 0.95f}, w);
}

vec3 PaintTwoTone(const vec3& n) {
  const vec3 top{1.0f, 0.42f, 0.30f};
  const vec3 bottom{0.13f, 0.22f, 0.52f};
  const vec3 band{0.98f, 0.97f, 0.94f};
  const vec3 line{0.10f, 0.10f, 0.14f};
  constexpr float kBand = 0.13f;
  constexpr float kLine = 0.035f;
  const float y = n.y;
  vec3 c = y > 0.0f ? top : bottom;
  c = Mix(c, line, Cover(std::abs(y) - (kBand + kLine)));
  c = Mix(c, band, Cover(std::abs(y) - kBand));
  return c;
}

vec3 PaintChrome(const vec3& n) {
  // A studio reflection: bright sky above, a dark horizon line, warm floor below, and two
  // soft window streaks — what makes a ball read as polished metal.
  const float y = n.y;
  const vec3 skyTop{0.97f, 0.98f, 1.0f};
  const vec3 skyLow{0.62f, 0.70f, 0.82f};
  const vec3 horizon{0.10f, 0.11f, 0.14f};
  const vec3 floorNear{0.58f, 0.50f, 0.42f};
  const vec3 floorFar{0.22f, 0.20f, 0.19f};
  vec3 c;
  if (y > 0.0f) {
    c = Mix(skyLow, skyTop, std::pow(y, 0.7f));
  } else {
    c = Mix(floorNear, floorFar, std::pow(-y, 0.6f));
  }
  c = Mix(c, horizon, Cover(std::abs(y + 0.04f) - 0.05f, 0.06f));
  const float a = Around(n);
  for (float center : {0.62f, 0.80f}) {
    const float d = std::abs(a - center) * kTwoPi;
    c = Mix(c, skyTop, 0.6f * Cover(d - 0.07f, 0.08f) * Cover(-y - 0.0f, 0.3f) * Cover(y - 0.75f, 0.2f));
  }
  return c;
}

vec3 PaintBeach(const vec3& n) {
  constexpr std::array<vec3, 6> kPanels{vec3{0.93f, 0.16f, 0.18f}, vec3{0.99f, 0.98f, 0.95f},
                                        vec3{0.10f, 0.42f, 0.85f}, vec3{0.99f, 0.98f, 0.95f},
                                        vec3{1.0f, 0.80f, 0.10f},  vec3{0.99f, 0.98f, 0.95f}};
  const float s = Around(n) * static_cast<float>(kPanels.size());
  const int k = static_cast<int>(std::floor(s)) % static_cast<int>(kPanels.size());
  const int next = (k + 1) % static_cast<int>(kPanels.size());
  // Blend across the seam only within the last sliver of the panel, scaled to the sphere.
  const float frac = s - std::floor(s);
  const float seam =
      (1.0f - frac) * kTwoPi / static_cast<float>(kPanels.size()) * std::sqrt(1.0f - n.y * n.y);
  vec3 c = Mix(kPanels[static_cast<std::size_t>(next)], kPanels[static_cast<std::size_t>(k)], Cover(-seam));
  // White caps with a thin grey rim at both poles.
  const float cap = std::acos(std::abs(n.y));
  c = Mix(c, {0.55f, 0.55f, 0.58f}, Cover(cap - 0.36f));
  c = Mix(c, {0.99f, 0.99f, 0.97f}, Cover(cap - 0.30f));
  return c;
}

vec3 PaintEyeball(const vec3& n) {
  const FaceCoords f = Face(n);
  const float a = std::acos(std::clamp(f.facing, -1.0f, 1.0f));
  vec3 c{0.98f, 0.96f, 0.93f};
  // Thin veins creeping in from the back.
  const float around = std::atan2(f.y, f.x);
  const float wiggle =
      std::sin(around * 11.0f + a * 7.0f) * 0.5f + std::sin(around * 23.0f - a * 5.0f) * 0.5f;
  const float vein = Cover(std::abs(wiggle) - 0.08f, 0.08f) * std::clamp((a - 1.3f) * 1.2f, 0.0f, 1.0f);
  c = Mix(c, {0.85f, 0.25f, 0.25f}, 0.6f * vein);
  constexpr float kIris = 0.50f;
  constexpr float kPupil = 0.22f;
  // Radial streaks give the iris its texture.
  const float streak = 0.5f + 0.5f * std::sin(around * 29.0f);
  const vec3 iris =
      Mix(vec3{0.10f, 0.55f, 0.60f}, vec3{0.05f, 0.30f, 0.40f}, 0.35f * streak + 0.6f * (a / kIris));
  c = Mix(c, {0.05f, 0.12f, 0.14f}, Cover(a - (kIris + 0.04f)));
  c = Mix(c, iris, Cover(a - kIris));
  c = Mix(c, {0.02f, 0.02f, 0.03f}, Cover(a - kPupil));
  // The catch-light, up and to the left of the pupil.
  const float hx = f.x + 0.17f;
  const float hy = f.y - 0.17f;
  c = Mix(c, {1.0f, 1.0f, 1.0f}, Cover(std::sqrt(hx * hx + hy * hy) - 0.07f, 0.05f) * Cover(-f.facing));
  return c;
}

vec3 PaintPlanet(const vec3& n) {
  // Wavy bands of a gas giant with one storm spot.
  const float around = Around(n) * kTwoPi;
  const float y =
      n.y + 0.06f * std::sin(around * 3.0f + n.y * 9.0f) + 0.03f * std::sin(around * 7.0f - n.y * 4.0f);
  const float b = 0.5f + 0.5f * std::sin(y * 13.0f);
  const float b2 = 0.5f + 0.5f * std::sin(y * 31.0f + 1.3f);
  vec3 c = Mix(vec3{0.97f, 0.88f, 0.68f}, vec3{0.86f, 0.58f, 0.32f}, b);
  c = Mix(c, vec3{0.68f, 0.33f, 0.20f}, 0.35f * b2 * b);
  const FaceCoords f = Face(n);
  const float sx = (f.x - 0.35f) / 1.6f;
  const float sy = f.y + 0.25f;
  c = Mix(c, vec3{0.78f, 0.30f, 0.18f},
          Cover(std::sqrt(sx * sx + sy * sy) - 0.09f, 0.05f) * Cover(-f.facing));
  return c;
}

vec3 PaintSmiley(const vec3& n) {
  const FaceCoords f = Face(n);
  vec3 c{1.0f, 0.82f, 0.13f};
  if (f.facing <= 0.0f) return c;
  const vec3 ink{0.20f, 0.10f, 0.04f};
  // Rosy cheeks under the eyes.
  for (float side : {-1.0f, 1.0f}) {
    const float cx = f.x - side * 0.50f;
    const float cy = f.y + 0.12f;
    c = Mix(c, vec3{1.0f, 0.55f, 0.35f}, 0.55f * Cover(std::sqrt(cx * cx + cy * cy) - 0.12f, 0.10f));
  }
  // Oval eyes.
  for (float side : {-1.0f, 1.0f}) {
    const float ex = (f.x - side * 0.26f) / 0.085f;
    const float ey = (f.y - 0.20f) / 0.15f;
    c = Mix(c, ink, Cover((std::sqrt(ex * ex + ey * ey) - 1.0f) * 0.085f));
  }
  // The smile: an arc of a circle below the eyes.
  const float r = std::sqrt(f.x * f.x + (f.y - 0.12f) * (f.y - 0.12f));
  const float arc = std::abs(r - 0.42f) - 0.05f;
  const float lower = f.y < 0.0f ? 1.0f : Cover(f.y, 0.04f);
  const float span = Cover(std::abs(f.x) - 0.36f, 0.05f);
  c = Mix(c, ink, Cover(arc) * lower * span);
  return c;
}

// Dimples spread evenly over the sphere (a Fibonacci lattice).
constexpr int kDimples = 180;
const std::array<vec3, kDimples>& DimpleCentres() {
  static const std::array<vec3, kDimples> centres = [] {
    std::array<vec3, kDimples> out{};
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < kDimples; ++i) {
      const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kDimples);
      const float r = std::sqrt(1.0f - y * y);
      const float a = golden * static_cast<float>(i);
      out[static_cast<std::size_t>(i)] = {r * std::cos(a), y, r * std::sin(a)};
    }
    return out;
  }();
  return centres;
}

vec3 PaintGolf(const vec3& n) {
  float best = -2.0f;
  vec3 centre{0.0f, 1.0f, 0.0f};
  for (const vec3& d : DimpleCentres()) {
    const float dot = glm::dot(n, d);
    if (dot > best) {
      best = dot;
      centre = d;
    }
  }
  const float a = std::acos(std::clamp(best, -1.0f, 1.0f));
  constexpr float kRadius = 0.105f;
  const vec3 white{0.97f, 0.97f, 0.95f};
  if (a >= kRadius) return white;
  // A dent catches light on its lower inner wall and shadow on its upper one.
  const vec3 offset = n - centre;
  const float light = glm::dot(offset, vec3(0.0f, -1.0f, 0.0f)) / kRadius;
  const float depth = 1.0f - a / kRadius;
  const float shade = 0.86f + 0.10f * light * depth;
  return white * Mix(vec3(1.0f), vec3(shade), Cover(a - kRadius * 0.9f, 0.03f));
}

// ------------------------------------------------------------------------------ meshes

struct MeshBuilder {
  std::vector<vec3> p;
  std::vector<vec3> n;
  std::vector<vec2> uv;
  std::vector<vec4> color;
  std::vector<uint32_t> idx;

  uint32_t Vertex(const vec3& pos, const vec3& normal, const vec2& t, const vec4& c) {
    p.push_back(pos);
    n.push_back(normal);
    uv.push_back(t);
    color.push_back(c);
    return static_cast<uint32_t>(p.size() - 1);
  }
  // A flat-shaded triangle of a convex shape round the origin, turned to face outwards.
  void FlatTri(vec3 a, vec3 b, vec3 c, const vec4& col) {
    vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(normal, a + b + c) < 0.0f) {
      std::swap(b, c);
      normal = -normal;
    }
    const uint32_t i = Vertex(a, normal, {0, 0}, col);
    Vertex(b, normal, {0, 0}, col);
    Vertex(c, normal, {0, 0}, col);
    idx.insert(idx.end(), {i, i + 1, i + 2});
  }
  engine::MeshPtr Finish(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetPositions(std::move(p));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetColors(std::move(color));
    mesh->SetIndices(std::move(idx));
    return mesh;
  }
};

// A low-poly ball: an icosahedron split once (80 faces), each face its own shade.
engine::MeshPtr FacetedBall(float radius) {
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<vec3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  const vec4 light{0.70f, 0.32f, 0.95f, 1.0f};
  const vec4 dark{0.45f, 0.16f, 0.72f, 1.0f};
  MeshBuilder b;
  int face = 0;
  for (const auto& f : faces) {
    const vec3 a = glm::normalize(v[static_cast<std::size_t>(f[0])]);
    const vec3 c = glm::normalize(v[static_cast<std::size_t>(f[1])]);
    const vec3 e = glm::normalize(v[static_cast<std::size_t>(f[2])]);
    const vec3 ac = glm::normalize(a + c);
    const vec3 ce = glm::normalize(c + e);
    const vec3 ea = glm::normalize(e + a);
    const std::array<std::array<vec3, 3>, 4> tris{{{a, ac, ea}, {ac, c, ce}, {ea, ce, e}, {ac, ce, ea}}};
    for (const auto& tri : tris) {
      const float mix = Hash(face, 0, 7);
      b.FlatTri(tri[0] * radius, tri[1] * radius, tri[2] * radius, dark + (light - dark) * mix);
      ++face;
    }
  }
  return b.Finish("BallFaceted");
}

// A cut gem: a flat octagonal table, a crown down to a wide girdle and a pointed pavilion.
engine::MeshPtr CrystalGem(float radius) {
  constexpr int kSides = 8;
  const float tableY = 0.55f * radius;
  const float tableR = 0.52f * radius;
  const float girdleY = 0.10f * radius;
  const float girdleR = 0.98f * radius;
  const vec3 apex{0.0f, -radius, 0.0f};
  const vec3 tableCentre{0.0f, tableY, 0.0f};
  const vec4 bright{0.70f, 0.97f, 1.0f, 1.0f};
  const vec4 mid{0.35f, 0.80f, 0.95f, 1.0f};
  const vec4 deep{0.15f, 0.50f, 0.85f, 1.0f};
  MeshBuilder b;
  auto ring = [](float y, float r, float turn) {
    std::array<vec3, kSides> out{};
    for (int i = 0; i < kSides; ++i) {
      const float a = (static_cast<float>(i) + turn) / static_cast<float>(kSides) * kTwoPi;
      out[static_cast<std::size_t>(i)] = {r * std::cos(a), y, r * std::sin(a)};
    }
    return out;
  };
  const auto table = ring(tableY, tableR, 0.0f);
  const auto girdle = ring(girdleY, girdleR, 0.5f);
  for (int i = 0; i < kSides; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const auto next = static_cast<std::size_t>((i + 1) % kSides);
    const auto prev = static_cast<std::size_t>((i + kSides - 1) % kSides);
    b.FlatTri(tableCentre, table[s], table[next], bright);
    // Crown: a kite from each table edge out to the girdle point between, and back.
    b.FlatTri(table[s], table[next], girdle[s], i % 2 ? mid : bright);
    b.FlatTri(table[s], girdle[prev], girdle[s], i % 2 ? bright : mid);
    b.FlatTri(girdle[s], girdle[next], apex, i % 2 ? deep : mid);
  }
  return b.Finish("BallCrystal");
}

// A die: a cube with rounded edges, each face its own tile of the pip atlas (3 x 2 tiles).
constexpr int kDieGrid = 10;
constexpr float kDieRounding = 0.28f;
constexpr int kDieTile = 64;

engine::MeshPtr RoundedDie(float halfSize) {
  struct FaceAxes {
    vec3 normal;
    vec3 u;
    vec3 v;
  };
  // u runs to the tile's right and v to its top, seen from outside.
  const std::array<FaceAxes, 6> faces{{{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                                       {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                       {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                       {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                       {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                       {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}}};
  const float inner = 1.0f - kDieRounding;
  MeshBuilder b;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const FaceAxes& axes = faces[f];
    const vec2 tile{static_cast<float>(f % 3) / 3.0f, static_cast<float>(f / 3) / 2.0f};
    const uint32_t first = static_cast<uint32_t>(b.p.size());
    for (int j = 0; j <= kDieGrid; ++j) {
      for (int i = 0; i <= kDieGrid; ++i) {
        const float s = static_cast<float>(i) / kDieGrid * 2.0f - 1.0f;
        const float t = static_cast<float>(j) / kDieGrid * 2.0f - 1.0f;
        const vec3 onCube = axes.normal + axes.u * s + axes.v * t;
        // The rounded box: the nearest point of the inner box, pushed out by the rounding.
        const vec3 core = glm::clamp(onCube, vec3(-inner), vec3(inner));
        const vec3 normal = glm::normalize(onCube - core);
        const vec3 pos = (core + normal * kDieRounding) * halfSize;
        // Texture rows run downwards: the tile's top (t = 1) is its first row.
        const vec2 uv = tile + vec2((s + 1.0f) * 0.5f / 3.0f, (1.0f - t) * 0.5f / 2.0f);
        b.Vertex(pos, normal, uv, vec4(1.0f));
      }
    }
    const uint32_t row = kDieGrid + 1;
    // (a, a+1, a+row+1) has u x v as its front: keep it where that points outwards.
    const bool outwards = glm::dot(glm::cross(axes.u, axes.v), axes.normal) > 0.0f;
    for (uint32_t j = 0; j < kDieGrid; ++j) {
      for (uint32_t i = 0; i < kDieGrid; ++i) {
        const uint32_t a = first + j * row + i;
        if (outwards) {
          b.idx.insert(b.idx.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
        } else {
          b.idx.insert(b.idx.end(), {a, a + row + 1, a + 1, a, a + row, a + row + 1});
        }
      }
    }
  }
  return b.Finish("BallDie");
}

engine::TexturePtr DieAtlas() {
  // Pips per face in the mesh's face order: the camera's face shows five, the top one.
  constexpr std::array<int, 6> kPips{5, 1, 3, 4, 6, 2};
  const int w = kDieTile * 3;
  const int h = kDieTile * 2;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
  const vec3 body{0.96f, 0.95f, 0.92f};
  const vec3 pip{0.10f, 0.10f, 0.16f};
  const vec3 red{0.85f, 0.12f, 0.16f};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int f = (x / kDieTile) + 3 * (y / kDieTile);
      // Tile coordinates from -1 to 1, y up.
      const float s = (static_cast<float>(x % kDieTile) + 0.5f) / kDieTile * 2.0f - 1.0f;
      const float t = 1.0f - (static_cast<float>(y % kDieTile) + 0.5f) / kDieTile * 2.0f;
      const int count = kPips[static_cast<std::size_t>(f)];
      std::vector<vec2> spots;
      constexpr float k = 0.45f;
      if (count % 2 == 1) spots.push_back({0, 0});
      if (count >= 2) spots.insert(spots.end(), {{-k, k}, {k, -k}});
      if (count >= 4) spots.insert(spots.end(), {{k, k}, {-k, -k}});
      if (count == 6) spots.insert(spots.end(), {{-k, 0}, {k, 0}});
      float d = 10.0f;
      for (const vec2& c : spots) d = std::min(d, glm::length(vec2(s, t) - c));
      const float r = count == 1 ? 0.26f : 0.15f;
      const vec3 ink = count == 1 ? red : pip;
      const vec3 c = Mix(body, ink, Cover(d - r, 0.05f));
      const std::size_t o = static_cast<std::size_t>((y * w + x) * 4);
      rgba[o] = Byte(c.r);
      rgba[o + 1] = Byte(c.g);
      rgba[o + 2] = Byte(c.b);
      rgba[o + 3] = 255;
    }
  }
  return std::make_shared<engine::Texture>("BallDieAtlas", w, h, std::move(rgba));
}

// The planet's ring: a flat band seen from both sides, striped in pale dusty colours, cut into
// `segments` round.
engine::MeshPtr PlanetRing(float inner, float outer, int segments) {
  constexpr int kBands = 6;
  const std::array<vec4, kBands> colors{vec4{0.93f, 0.86f, 0.72f, 1}, vec4{0.80f, 0.68f, 0.52f, 1},
                                        vec4{0.96f, 0.92f, 0.82f, 1}, vec4{0.62f, 0.52f, 0.42f, 1},
                                        vec4{0.88f, 0.80f, 0.66f, 1}, vec4{0.74f, 0.62f, 0.48f, 1}};
  MeshBuilder b;
  for (int side = 0; side < 2; ++side) {
    const vec3 normal = side == 0 ? vec3(0, 1, 0) : vec3(0, -1, 0);
    for (int band = 0; band < kBands; ++band) {
      const float r0 = inner + (outer - inner) * static_cast<float>(band) / kBands;
      const float r1 = inner + (outer - inner) * static_cast<float>(band + 1) / kBands;
      const uint32_t first = static_cast<uint32_t>(b.p.size());
      for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * kTwoPi;
        const vec3 dir{std::cos(a), 0.0f, std::sin(a)};
        b.Vertex(dir * r0, normal, {0, 0}, colors[static_cast<std::size_t>(band)]);
        b.Vertex(dir * r1, normal, {0, 0}, colors[static_cast<std::size_t>(band)]);
      }
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t i0 = first + 2 * s;
        const uint32_t o0 = i0 + 1;
        const uint32_t i1 = i0 + 2;
        const uint32_t o1 = i0 + 3;
        // Going round turns from +x towards +z, so (inner, next inner, outer) fronts +y.
        if (side == 0) {
          b.idx.insert(b.idx.end(), {i0, i1, o0, i1, o1, o0});
        } else {
          b.idx.insert(b.idx.end(), {i0, o0, i1, i1, o0, o1});
        }
      }
    }
  }
  return b.Finish("BallPlanetRing");
}

// ------------------------------------------------------------------------------ materials

struct Finish {
  float shininess = 0.3f;
  vec4 specular{0.5f, 0.5f, 0.5f, 1.0f};
  vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};
};

engine::MaterialPtr LookMaterial(std::string name, engine::TexturePtr texture, const Finish& finish) {
  engine::MaterialPtr m = engine::Material::Create(kShader);
  m->SetName(std::move(name));
  m->SetColor(vec4(1.0f));
  m->SetColor("_SpecColor", finish.specular);
  m->SetFloat("_Shininess", finish.shininess);
  m->SetColor("_EmissionColor", finish.emission);
  if (texture) m->SetMainTexture(std::move(texture));
  return m;
}

engine::Node* AddLook(engine::Node& parent, int index, engine::MeshPtr mesh, engine::MaterialPtr material) {
  engine::Node* n = parent.AddChild("Character_" + std::string(kNames[static_cast<std::size_t>(index)]));
  n->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return n;
}

// Which painting each look wears (none: a plain colour or per-face colours).
constexpr int kDieIndex = 8;
constexpr std::array<SpherePaint, CharacterModels::kCount> kSpherePaints{
    nullptr,       &PaintCandy,  &PaintTwoTone, nullptr,      &PaintChrome, &PaintBeach,
    &PaintEyeball, &PaintPlanet, nullptr,       &PaintSmiley, &PaintGolf,   nullptr};

// Painting the looks costs more than the rest of a level's start together, so each is painted
// once per run and shared by every attempt's ball; a painted texture never changes.
const engine::TexturePtr& LookTexture(int index) {
  static std::array<engine::TexturePtr, CharacterModels::kCount> painted{};
  engine::TexturePtr& t = painted[static_cast<std::size_t>(index)];
  if (t) return t;
  if (index == kDieIndex) {
    t = DieAtlas();
  } else if (SpherePaint paint = kSpherePaints[static_cast<std::size_t>(index)]) {
    t = PaintSphere("Ball" + std::string(kNames[static_cast<std::size_t>(index)]), paint);
  }
  return t;
}

// The looks' meshes never change either: every ball of a size shares them for the whole run.
// A view that shows the ball larger gets a finer sphere of its own rather than every view
// paying for the largest.
float ShownPixels(CharacterModels::View view) {
  const float phone = view == CharacterModels::View::Shop   ? kShopPixels
                      : view == CharacterModels::View::Home ? kHomePixels
                                                            : kPlayPixels;
  return static_cast<float>(Kelvaro::MeshDetail::OnScreen(phone));
}

engine::MeshPtr BallSphere(float radius, CharacterModels::View view) {
  const Kelvaro::MeshDetail::SphereDetail d = Kelvaro::MeshDetail::SphereFor(ShownPixels(view));
  return engine::MeshCache::Get(
      {"Sphere", {radius, static_cast<float>(d.segments), static_cast<float>(d.rings)}},
      [&] { return engine::primitives::Sphere(radius, d.segments, d.rings); });
}

template <class Make>
engine::MeshPtr LookMesh(std::string_view look, float size, Make&& make) {
  return engine::MeshCache::Get({look, {size}}, std::forward<Make>(make));
}

engine::Node* PaintedBall(engine::Node& parent, int index, float radius, CharacterModels::View view,
                          const Finish& finish) {
  const std::string name(kNames[static_cast<std::size_t>(index)]);
  return AddLook(parent, index, BallSphere(radius, view),
                 LookMaterial("Ball" + name, LookTexture(index), finish));
}

}  // namespace

int CharacterModels::Selected() {
  const int stored = PlayerPrefsController::GetPlayerType();
  if (Exists(stored)) return stored;
  static bool warned = false;
  if (!warned) {
    warned = true;
    engine::log::Warn("selected character {} does not exist (there are {}); showing character 0", stored,
                      kCount);
  }
  return 0;
}

std::string_view CharacterModels::Name(int index) {
  if (index < 0 || index >= kCount) return "Unknown";
  return kNames[static_cast<std::size_t>(index)];
}

const std::vector<glm::vec4>& CharacterModels::Palette() {
  static const std::vector<vec4> palette{
      {0.98f, 0.35f, 0.42f, 1.0f}, {1.0f, 0.60f, 0.20f, 1.0f},  {1.0f, 0.82f, 0.22f, 1.0f},
      {0.55f, 0.85f, 0.30f, 1.0f}, {0.20f, 0.80f, 0.62f, 1.0f}, {0.22f, 0.72f, 0.95f, 1.0f},
      {0.36f, 0.48f, 0.98f, 1.0f}, {0.62f, 0.40f, 0.95f, 1.0f}, {0.93f, 0.38f, 0.82f, 1.0f},
      {0.96f, 0.96f, 0.96f, 1.0f}, {0.18f, 0.20f, 0.28f, 1.0f}, {0.95f, 0.52f, 0.48f, 1.0f}};
  return palette;
}

bool CharacterModels::StandsApart(const glm::vec4& ball, const glm::vec4& ring) {
  return engine::ContrastRatio(ball, ring) >= kMinBallLightnessContrast ||
         glm::distance(glm::vec3(ball), glm::vec3(ring)) >= kMinBallColorDistance;
}

glm::vec4 CharacterModels::ReadableBallColor(const glm::vec4& drawn,
                                             const std::vector<glm::vec4>& ringColors) {
  const auto readable = [&](const glm::vec4& c) {
    for (const glm::vec4& ring : ringColors)
      if (!StandsApart(c, ring)) return false;
    return true;
  };
  if (readable(drawn)) return drawn;
  const std::vector<vec4>& palette = Palette();
  const auto at = std::find(palette.begin(), palette.end(), drawn);
  const std::size_t start = at == palette.end() ? 0 : static_cast<std::size_t>(at - palette.begin());
  for (std::size_t step = 1; step <= palette.size(); ++step) {
    const vec4& c = palette[(start + step) % palette.size()];
    if (readable(c)) return c;
  }
  return drawn;
}

const std::vector<glm::vec4>& CharacterModels::SignatureColors() {
  static const std::vector<vec4> colors{Palette()[0],
                                        {0.90f, 0.10f, 0.22f, 1.0f},
                                        {1.0f, 0.42f, 0.30f, 1.0f},
                                        {0.62f, 0.26f, 0.88f, 1.0f},
                                        {0.80f, 0.84f, 0.90f, 1.0f},
                                        {0.93f, 0.16f, 0.18f, 1.0f},
                                        {0.10f, 0.55f, 0.60f, 1.0f},
                                        {0.86f, 0.58f, 0.32f, 1.0f},
                                        {0.96f, 0.95f, 0.92f, 1.0f},
                                        {1.0f, 0.82f, 0.13f, 1.0f},
                                        {0.97f, 0.97f, 0.95f, 1.0f},
                                        {0.35f, 0.80f, 0.95f, 1.0f}};
  return colors;
}

engine::Node* CharacterModels::Build(int index, engine::Node& parent, float radius,
                                     const engine::MaterialPtr& defaultMaterial, View view) {
  const Finish satin{};
  switch (index) {
    case 0: return AddLook(parent, index, BallSphere(radius, view), defaultMaterial);
    case 1: return PaintedBall(parent, index, radius, view, {0.6f, {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1}});
    case 2: return PaintedBall(parent, index, radius, view, satin);
    case 3:
      return AddLook(
          parent, index, LookMesh("BallFaceted", radius, [&] { return FacetedBall(radius); }),
          LookMaterial("BallFaceted", nullptr, {0.7f, {0.9f, 0.9f, 0.9f, 1.0f}, {0.05f, 0.0f, 0.08f, 1}}));
    case 4: return PaintedBall(parent, index, radius, view, {0.95f, {1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 1}});
    case 5: return PaintedBall(parent, index, radius, view, {0.5f, {0.7f, 0.7f, 0.7f, 1.0f}, {0, 0, 0, 1}});
    case 6: return PaintedBall(parent, index, radius, view, {0.8f, {0.9f, 0.9f, 0.9f, 1.0f}, {0, 0, 0, 1}});
    case 7: {
      engine::Node* planet =
          PaintedBall(parent, index, radius, view, {0.15f, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}});
      engine::Node* ring = planet->AddChild("Ring");
      // Tipped towards the camera so the band reads as a ring, not a line.
      ring->SetLocalEulerAngles({-24.0f, 0.0f, 14.0f});
      // Its rim reaches twice the ball's radius, so it is cut as a sphere twice the size.
      const int segments = Kelvaro::MeshDetail::SphereFor(2.0f * ShownPixels(view)).segments;
      ring->AddComponent<engine::MeshRenderer>(
          engine::MeshCache::Get({"BallPlanetRing", {radius, static_cast<float>(segments)}},
                                 [&] { return PlanetRing(radius * 1.35f, radius * 2.0f, segments); }),
          LookMaterial("BallPlanetRing", nullptr, satin));
      return planet;
    }
    case 8:
      return AddLook(
          parent, index, LookMesh("BallDie", radius, [&] { return RoundedDie(radius * 0.92f); }),
          LookMaterial("BallDie", LookTexture(index), {0.55f, {0.7f, 0.7f, 0.7f, 1.0f}, {0, 0, 0, 1}}));
    case 9: return PaintedBall(parent, index, radius, view, {0.4f, {0.6f, 0.6f, 0.6f, 1.0f}, {0, 0, 0, 1}});
    case 10: return PaintedBall(parent, index, radius, view, {0.35f, {0.6f, 0.6f, 0.6f, 1.0f}, {0, 0, 0, 1}});
    case 11:
      return AddLook(
          parent, index, LookMesh("BallCrystal", radius, [&] { return CrystalGem(radius); }),
          LookMaterial("BallCrystal", nullptr, {0.9f, {1.0f, 1.0f, 1.0f, 1.0f}, {0.06f, 0.14f, 0.20f, 1}}));
    default: return nullptr;
  }
}
