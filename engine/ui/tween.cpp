/*
 * Passes each request on to the TweenRunner of the node; starting a tween adds that component when
 * it is absent, while cancelling and querying leave a node without one as it is.
 */
#include "engine/ui/tween.h"

#include "engine/core/node.h"
#include "engine/ui/tween_runner.h"

namespace engine {

TweenId Tween::ScaleTo(Node* node, const glm::vec3& target, float seconds, std::function<void()> onComplete,
                       Ease ease) {
  // Without a node nothing starts, and onComplete is not called.
  if (!node) return kNoTween;
  TweenRunner* runner = node->GetComponent<TweenRunner>();
  if (!runner) runner = node->AddComponent<TweenRunner>();
  return runner->Add(TweenRunner::Property::Scale, target, seconds, std::move(onComplete), ease);
}

void Tween::Cancel(Node* node, TweenId id) {
  if (TweenRunner* r = node ? node->GetComponent<TweenRunner>() : nullptr) r->Cancel(id);
}

void Tween::CancelAll(Node* node) {
  if (TweenRunner* r = node ? node->GetComponent<TweenRunner>() : nullptr) r->CancelAll();
}

bool Tween::IsTweening(const Node* node) {
  const TweenRunner* r = node ? node->GetComponent<TweenRunner>() : nullptr;
  return r && !r->empty();
}

}  // namespace engine
