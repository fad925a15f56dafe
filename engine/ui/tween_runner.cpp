#include "engine/ui/tween_runner.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"

namespace engine {
namespace {
TweenId NextId() {
  static TweenId next = kNoTween;
  if (++next == kNoTween) ++next;
  return next;
}
}  // namespace

TweenId TweenRunner::Add(Property property, const glm::vec3& target, float seconds,
                         std::function<void()> onComplete, Ease ease) {
  std::erase_if(tweens_, [property](const Record& r) { return r.property == property; });
  Record r;
  r.id = NextId();
  r.property = property;
  r.from = node()->localScale();
  r.to = target;
  r.seconds = seconds;
  r.ease = ease;
  r.onComplete = std::move(onComplete);
  if (seconds <= 0.0f) {
    Write(r, 1.0f);
    if (r.onComplete) r.onComplete();
    return r.id;
  }
  tweens_.push_back(std::move(r));
  return tweens_.back().id;
}

void TweenRunner::Cancel(TweenId id) {
  std::erase_if(tweens_, [id](const Record& r) { return r.id == id; });
}

void TweenRunner::Write(const Record& r, float f) {
  switch (r.property) {
    case Property::Scale: node()->SetLocalScale(glm::mix(r.from, r.to, f)); break;
  }
}

void TweenRunner::Update() {
  if (tweens_.empty()) return;
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;
  // A tween started by a completion callback below waits for the next frame like any other.
  for (Record& r : tweens_) r.running = true;
  for (std::size_t i = 0; i < tweens_.size();) {
    Record& r = tweens_[i];
    if (!r.running) {
      ++i;
      continue;
    }
    r.elapsed += dt;
    const float t = std::min(1.0f, r.elapsed / r.seconds);
    Write(r, EaseValue(r.ease, t));
    if (t < 1.0f) {
      ++i;
      continue;
    }
    // Out of the list before the callback, which may start a new tween on this node.
    std::function<void()> done = std::move(r.onComplete);
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done) done();
  }
}

}  // namespace engine
