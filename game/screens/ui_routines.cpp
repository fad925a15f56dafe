/*
 * Drives a position, scale or alpha from start to end over several frames on one shared curve.
 * Each step adds the frame's time, writes, then waits, so the step that crosses the total is still
 * written. A duration of zero or less skips the loop and leaves the start value.
 */
#include "game/screens/ui_routines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/easy_type.h"

namespace {
// The blend factor of the UI routines at t of `total` seconds.
float SlideFactor(float t, float total) {
  // The clamp bounds the eased result; t / total itself can pass 1 on the last step: 0.52 of 0.5 s
  // gives 1.04.
  return std::clamp(EasyType::MatchedLerpType(LerpType::EaseInOutQuart, t / total), 0.0f, 1.0f);
}
}  // namespace

engine::Routine UiRoutines::CRMovingRect(engine::RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos,
                                         float movingTime) {
  const glm::vec2 now = rect->anchoredPosition();
  // Only the current position is rounded: 99.6 counts as 100, but an endPos of 100.5 never
  // matches.
  if (std::round(now.x) == endPos.x && std::round(now.y) == endPos.y) co_return;
  rect->SetAnchoredPosition(startPos);
  float t = 0.0f;
  while (t < movingTime) {
    t += engine::Time::deltaTime();
    const float f = SlideFactor(t, movingTime);
    rect->SetAnchoredPosition(startPos + f * (endPos - startPos));
    co_await engine::NextFrame{};
  }
}

engine::Routine UiRoutines::CRScalingRect(engine::RectTransform* rect, glm::vec2 startScale,
                                          glm::vec2 endScale, float scalingTime) {
  engine::Node* n = rect->node();
  n->SetLocalScale({startScale.x, startScale.y, 0.0f});
  float t = 0.0f;
  while (t < scalingTime) {
    t += engine::Time::deltaTime();
    const glm::vec2 s = startScale + SlideFactor(t, scalingTime) * (endScale - startScale);
    n->SetLocalScale({s.x, s.y, 0.0f});
    co_await engine::NextFrame{};
  }
}

engine::Routine UiRoutines::CRFadingImage(engine::Graphic* image, float startAlpha, float endAlpha,
                                          float fadingTime) {
  // The colour is read once, so one set elsewhere mid-fade is overwritten by the next step.
  const glm::vec4 base = image->color();
  const glm::vec4 start{base.r, base.g, base.b, startAlpha};
  const glm::vec4 end{base.r, base.g, base.b, endAlpha};
  image->SetColor(start);
  float t = 0.0f;
  while (t < fadingTime) {
    t += engine::Time::deltaTime();
    image->SetColor(start + SlideFactor(t, fadingTime) * (end - start));
    co_await engine::NextFrame{};
  }
}
