#pragma once
// The game's names for the engine's easing curves (engine/core/easing.h): LerpType numbers
// the curves as callers and authored data pass them, and EasyType offers one call per curve
// plus the pick by number. Stateless; the formulas live in the engine only.
#include "engine/core/easing.h"

// Names the curves. The values are fixed: callers and authored data pass them as numbers, and
// each equals the engine curve of the same name.
enum class LerpType : int {
  Linear = 0,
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

  static float Linear(float t) { return engine::Eased(engine::Ease::Linear, t); }
  static float EaseInQuad(float t) { return engine::Eased(engine::Ease::InQuad, t); }
  static float EaseOutQuad(float t) { return engine::Eased(engine::Ease::OutQuad, t); }
  static float EaseInOutQuad(float t) { return engine::Eased(engine::Ease::InOutQuad, t); }
  static float EaseInCubic(float t) { return engine::Eased(engine::Ease::InCubic, t); }
  static float EaseOutCubic(float t) { return engine::Eased(engine::Ease::OutCubic, t); }
  static float EaseInOutCubic(float t) { return engine::Eased(engine::Ease::InOutCubic, t); }
  static float EaseInQuart(float t) { return engine::Eased(engine::Ease::InQuart, t); }
  static float EaseOutQuart(float t) { return engine::Eased(engine::Ease::OutQuart, t); }
  static float EaseInOutQuart(float t) { return engine::Eased(engine::Ease::InOutQuart, t); }
  static float EaseInQuint(float t) { return engine::Eased(engine::Ease::InQuint, t); }
  static float EaseOutQuint(float t) { return engine::Eased(engine::Ease::OutQuint, t); }
  static float EaseInOutQuint(float t) { return engine::Eased(engine::Ease::InOutQuint, t); }
  static float EaseInElastic(float t) { return engine::Eased(engine::Ease::InElastic, t); }
  static float EaseOutElastic(float t) { return engine::Eased(engine::Ease::OutElastic, t); }
  static float EaseInOutElastic(float t) { return engine::Eased(engine::Ease::InOutElastic, t); }

  // The curve named by lerpType at t; any value outside 1..15 (0 included) returns t.
  static float MatchedLerpType(LerpType lerpType, float t);
};
