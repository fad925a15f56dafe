#include "game/camera/field_of_view_table.h"

#include <cfenv>
#include <cmath>

namespace game {
namespace {

constexpr float kRegularScreens = 60.0f;
// Tall screens see more of the tower: the fixed camera widens a little more, having no
// follow to keep the ball framed.
constexpr float kTallFollowing = 65.0f;
constexpr float kTallFixed = 67.5f;

struct Range {
  float lo;
  float hi;
  bool tall;
};

// Tested in order, so a shape on two ranges' shared bound takes the earlier one (1.69 is a
// regular screen).
constexpr Range kFollowing[] = {
    {1.58f, 1.62f, false}, {1.76f, 1.78f, false}, {1.49f, 1.52f, false}, {1.32f, 1.35f, false},
    {1.65f, 1.69f, false}, {1.23f, 1.27f, false}, {1.69f, 1.72f, true},  {2.14f, 2.18f, true},
    {2.09f, 2.13f, true},  {1.95f, 2.10f, true},  {2.11f, 2.25f, true},
};
// The same, except that the last range starts at 2.21: between 2.18 and 2.21 the fixed camera
// keeps the scene's view.
constexpr Range kFixed[] = {
    {1.58f, 1.62f, false}, {1.76f, 1.78f, false}, {1.49f, 1.52f, false}, {1.32f, 1.35f, false},
    {1.65f, 1.69f, false}, {1.23f, 1.27f, false}, {1.69f, 1.72f, true},  {2.14f, 2.18f, true},
    {2.09f, 2.13f, true},  {1.95f, 2.10f, true},  {2.21f, 2.25f, true},
};

constexpr float kHundredths = 100.0f;

}  // namespace

float FieldOfViewTable::RoundedAspect(glm::ivec2 screenPixels) {
  if (screenPixels.x <= 0 || screenPixels.y <= 0) return 0.0f;
  const float r = static_cast<float>(screenPixels.y) / static_cast<float>(screenPixels.x);
  // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const float rounded = std::nearbyint(r * kHundredths) / kHundredths;
  std::fesetround(previous);
  return rounded;
}

std::optional<float> FieldOfViewTable::FieldOfViewFor(float aspect, Camera camera) {
  const bool following = camera == Camera::Following;
  for (const Range& range : following ? kFollowing : kFixed) {
    if (aspect >= range.lo && aspect <= range.hi) {
      if (!range.tall) return kRegularScreens;
      return following ? kTallFollowing : kTallFixed;
    }
  }
  return std::nullopt;
}

}  // namespace game
