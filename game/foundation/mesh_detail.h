#pragma once
// MeshDetail: how finely to cut the game's round shapes. Under a software rasteriser, and on
// a phone's GPU, every triangle costs setup and edge pixels, so a mesh gets as many facets as
// the screen can show and no more: no chord of an outline sags further from the true curve
// than kMaxSagPixels. Radii are given in pixels of a 1080 x 1920 phone screen, the largest
// the game meets, and OnScreen turns them into pixels of the screen the game is shown on: the
// 540 x 960 desktop window shows every shape at half that size, so it needs fewer facets for
// the same sag.
namespace Kelvaro::MeshDetail {

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 1920;

// Half a pixel: an edge that strays by less is lost in the anti-aliasing of its own
// rasterisation, so a polygon that close to a circle reads as the circle.
inline constexpr double kMaxSagPixels = 0.5;

// The largest angle (radians) between two vertices of an arc shown at up to `radiusPixels`:
// a chord spanning `a` sags radius * (1 - cos(a / 2)).
double MaxArcStep(double radiusPixels);

// Equal steps to cover `sweep` radians of arc shown at up to `radiusPixels`, at least
// `minimum`.
int StepsFor(double sweep, double radiusPixels, int minimum = 1);

// The share of the phone screen's size at which a drawable of `width` x `height` pixels shows
// the game, in eighths rounded up (so a window dragged larger re-cuts the meshes only now and
// then), from 1/8 to 1: a larger screen is cut as the phone's, which is as fine as the game's
// meshes ever get. 0 for a drawable with no pixels (a minimised window), which tells nothing.
double ScreenShareOf(int width, int height);

// The share meshes are cut for from now on: 1, the phone screen, until a window sets its own.
// A mesh that depends on it carries it in its cache key, so one cut for another share is not
// reused.
void SetScreenShare(double share);
double ScreenShare();

// `referencePixels` on the phone screen, in pixels of the screen meshes are cut for.
double OnScreen(double referencePixels);

// Segments round a UV sphere (a multiple of four, so vertices stand at +-x and +-z and the
// mesh's box is the sphere's) and rings from pole to pole (half of those, so the steps match
// and there is a ring at the equator), for a sphere shown at up to `radiusPixels`.
struct SphereDetail {
  int segments;
  int rings;
};
SphereDetail SphereFor(double radiusPixels);

}  // namespace Kelvaro::MeshDetail
