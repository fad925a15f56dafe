#pragma once
// Easing curves: the one family that every animated move, fade and scale runs through, the
// engine's animators and tweens as much as the game's own screens. Stateless. Each curve maps
// t (normally 0 to 1) to the eased progress, 0 at the start and 1 at the end.
namespace engine {

// The numbers of the first sixteen are fixed: the game and its authored data pass them as
// numbers (see the game's LerpType).
enum class Ease : int {
  Linear = 0,
  InQuad = 1,
  OutQuad = 2,
  InOutQuad = 3,
  InCubic = 4,
  OutCubic = 5,
  InOutCubic = 6,
  InQuart = 7,
  OutQuart = 8,
  InOutQuart = 9,
  InQuint = 10,
  OutQuint = 11,
  InOutQuint = 12,
  // The elastic formulas divide by zero at one point each; there they return the curve's
  // limit (InElastic(0) = 0, OutElastic(1) = 1, InOutElastic(0.5) = 0.5).
  InElastic = 13,
  OutElastic = 14,
  InOutElastic = 15,
  OutSine = 16,
  InOutSine = 17,
};

// The curve at t as it is, outside 0..1 too (the elastic curves are defined there); a value
// outside the enumeration returns t.
float Eased(Ease ease, float t);

// The curve at t clamped to 0..1 first: what a running animation wants, so a late frame
// never overshoots the end.
float EaseValue(Ease ease, float t);

}  // namespace engine
