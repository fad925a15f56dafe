#pragma once
// Easing curves that every animated UI move, fade and scale runs through. Stateless. Each
// curve maps t (normally 0 to 1) to the eased progress; all arithmetic is single precision
// except the elastic curves' sine, evaluated in double and rounded back to float.

// Names the curves. The values are fixed: callers and authored data pass them as numbers.
// `Liner` (sic) is the name callers use for the linear curve.
enum class LerpType : int {
  Liner = 0,
  EaseInQuad = 1,
  EaseOutQuad = 2,
  EaseInOutQuad = 3,
  EaseInCubic = 4,
  EaseOutCubic = 5,
  EaseInOutCubic = 6,
  EaseInQuart = 7,
  EaseOutQuart = 8,
  EaseInOutQuart = 9,
  EaseInQuint = 10,
  EaseOutQuint = 11,
  EaseInOutQuint = 12,
  EaseInElastic = 13,
  EaseOutElastic = 14,
  EaseInOutElastic = 15,
};

class EasyType {
 public:
  EasyType() = delete;

  static float Liner(float t);
  static float EaseInQuad(float t);
  static float EaseOutQuad(float t);
  static float EaseInOutQuad(float t);
  static float EaseInCubic(float t);
  static float EaseOutCubic(float t);
  static float EaseInOutCubic(float t);
  static float EaseInQuart(float t);
  static float EaseOutQuart(float t);
  static float EaseInOutQuart(float t);
  static float EaseInQuint(float t);
  static float EaseOutQuint(float t);
  static float EaseInOutQuint(float t);
  // The elastic formulas divide by zero at one point each; there they return the curve's
  // limit (EaseInElastic(0) = 0, EaseOutElastic(1) = 1, EaseInOutElastic(0.5) = 0.5).
  static float EaseInElastic(float t);
  static float EaseOutElastic(float t);
  static float EaseInOutElastic(float t);

  // The curve named by lerpType at t; any value outside 1..15 (0 included) returns t.
  static float MatchedLerpType(LerpType lerpType, float t);
};
