#pragma once
// TweenRunner: the per-node keeper of Tween records, added by Tween on first use and ticking
// only while it has tweens. Copies start empty: a running tween belongs to one node.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/ui/tween.h"

namespace engine {

class TweenRunner : public Behaviour<TweenRunner> {
 public:
  enum class Property { Scale };

  TweenRunner() = default;
  TweenRunner(const TweenRunner& other) : Behaviour(other) {}

  TweenId Add(Property property, const glm::vec3& target, float seconds, std::function<void()> onComplete,
              Ease ease);
  void Cancel(TweenId id);
  void CancelAll() { tweens_.clear(); }
  bool empty() const { return tweens_.empty(); }

  void Update() override;

 private:
  struct Record {
    TweenId id = kNoTween;
    Property property = Property::Scale;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float seconds = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::OutSine;
    bool running = false;  // false until the frame after it was added
    std::function<void()> onComplete;
  };
  void Write(const Record& r, float f);

  std::vector<Record> tweens_;
};

}  // namespace engine
