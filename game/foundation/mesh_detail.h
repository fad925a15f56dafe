#pragma once
// MeshDetail: how finely to cut the game's round shapes. Under a software rasteriser, and on
// a phone's GPU, every triangle costs setup and edge pixels, so a mesh gets as many facets as
// the screen can show and no more: no chord of an outline sags further from the true curve
// than kMaxSagPixels. Radii are in pixels of a 1080-wide phone screen, the largest the game
// meets; on the 540-wide window the sag is half as much.
namespace Kelvaro::MeshDetail {

// Half a pixel: an edge that strays by less is lost in the anti-aliasing of its own
// rasterisation, so a polygon that close to a circle reads as the circle.
inline constexpr double kMaxSagPixels = 0.5;

// The largest angle (radians) between two vertices of an arc shown at up to `radiusPixels`:
// a chord spanning `a` sags radius * (1 - cos(a / 2)).
double MaxArcStep(double radiusPixels);

// Equal steps to cover `sweep` radians of arc shown at up to `radiusPixels`, at least
// `minimum`.
int StepsFor(double sweep, double radiusPixels, int minimum = 1);

// Segments round a UV sphere (a multiple of four, so vertices stand at +-x and +-z and the
// mesh's box is the sphere's) and rings from pole to pole (half of those, so the steps match
// and there is a ring at the equator), for a sphere shown at up to `radiusPixels`.
struct SphereDetail {
  int segments;
  int rings;
};
SphereDetail SphereFor(double radiusPixels);

}  // namespace Kelvaro::MeshDetail
