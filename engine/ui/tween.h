#pragma once
// Tween: fire-and-forget motion of a node over game time (scaled: it stands still at time
// scale 0), with an ease-out sine curve unless told otherwise. Each tween is a small record
// kept by a TweenRunner component that the first tween adds to the node, so tweens pause
// with the node's deactivation and die with its destruction.
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/easing.h"

namespace engine {

class Node;

using TweenId = uint32_t;
inline constexpr TweenId kNoTween = 0;

class Tween {
 public:
  // Scales `node` from its current scale to `target` over `seconds`, then calls onComplete.
  // A scale tween already running on the node is replaced (its onComplete never runs), so
  // repeated requests never fight. Zero seconds applies the target and completes at once.
  static TweenId ScaleTo(Node* node, const glm::vec3& target, float seconds,
                         std::function<void()> onComplete = {}, Ease ease = Ease::OutSine);
  // Stops a tween where it is, without calling its onComplete. Unknown ids are ignored.
  static void Cancel(Node* node, TweenId id);
  static void CancelAll(Node* node);
  static bool IsTweening(const Node* node);
};

}  // namespace engine
