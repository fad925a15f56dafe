#include "game/foundation/mesh_detail.h"

#include <algorithm>
#include <cmath>

namespace Kelvaro::MeshDetail {
namespace {
constexpr double kPi = 3.14159265358979323846;
// Below three sides nothing is round; above this a radius has gone astray.
constexpr int kMinSides = 3;
constexpr int kMaxSteps = 4096;
constexpr double kShareSteps = 8.0;

// Set from the main thread before a scene is built; read while it builds.
double screenShare = 1.0;
}  // namespace

double ScreenShareOf(int width, int height) {
  const double share =
      std::max(static_cast<double>(width) / kReferenceWidth, static_cast<double>(height) / kReferenceHeight);
  if (!(share > 0.0)) return 0.0;
  return std::clamp(std::ceil(share * kShareSteps - 1e-9) / kShareSteps, 1.0 / kShareSteps, 1.0);
}

void SetScreenShare(double share) { screenShare = std::clamp(share, 1.0 / kShareSteps, 1.0); }

double ScreenShare() { return screenShare; }

double OnScreen(double referencePixels) { return referencePixels * screenShare; }

double MaxArcStep(double radiusPixels) {
  // A shape smaller than the sag allowed may take any step; a half turn still bends it.
  if (!(radiusPixels > kMaxSagPixels)) return kPi;
  return 2.0 * std::acos(1.0 - kMaxSagPixels / radiusPixels);
}

int StepsFor(double sweep, double radiusPixels, int minimum) {
  const double steps = std::ceil(std::abs(sweep) / MaxArcStep(radiusPixels) - 1e-9);
  return std::clamp(static_cast<int>(steps), std::max(minimum, 1), kMaxSteps);
}

SphereDetail SphereFor(double radiusPixels) {
  const int quarter = StepsFor(0.5 * kPi, radiusPixels, 1);
  const int segments = std::max(4 * quarter, 4 * ((kMinSides + 3) / 4));
  return {segments, segments / 2};
}

}  // namespace Kelvaro::MeshDetail
