#include "game/foundation/easy_type.h"

static_assert(static_cast<int>(LerpType::EaseInOutElastic) == static_cast<int>(engine::Ease::InOutElastic),
              "LerpType numbers must stay those of the engine's curves");

float EasyType::MatchedLerpType(LerpType lerpType, float t) {
  const int number = static_cast<int>(lerpType);
  // Numbers outside the table (authored data, casts) leave t as it is; the engine's later
  // curves (the sines) are not the game's to pick by number.
  if (number < static_cast<int>(LerpType::EaseInQuad) ||
      number > static_cast<int>(LerpType::EaseInOutElastic)) {
    return t;
  }
  return engine::Eased(static_cast<engine::Ease>(number), t);
}
