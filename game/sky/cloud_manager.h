#pragma once
// CloudManager: fills a scene's sky with drifting clouds — a new one every one to three
// seconds, forever, each crossing 20 local units sideways at a random height and opacity.
// Clouds come from a pool made when the sky starts, as large as the number of clouds that can
// be crossing at once: a cloud that has finished its crossing is reused for the next cloud of
// its kind, or takes on another kind's look when none of that kind is free, so the sky makes
// no cloud while it plays. The manager's node is the parent of every cloud; where it sits
// (and how it is scaled) places the sky. Lives as long as its scene.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
}
class CloudController;

class CloudManager : public engine::Behaviour<CloudManager> {
 public:
  // Every crossing is this long, whatever the limits.
  static constexpr float kTravel = 20.0f;

  // ---- tuning ----
  float minCreateCloudDelay = 1.0f;
  float maxCreateCloudDelay = 3.0f;
  float minCloudMovingTime = 25.0f;
  float maxCloudMovingTime = 35.0f;
  float minCloudAlphaChannel = 0.25f;
  float maxCloudAlphaChannel = 0.75f;
  float limitLeft = -4.0f;
  float limitRight = 4.0f;
  float limitTop = 5.0f;
  float limitBottom = -5.0f;

  // ---- authored ----
  // The cloud kinds: detached, inactive trees, each with a CloudController at its root. Shared
  // with the scene that made them.
  std::vector<std::shared_ptr<engine::Node>> cloudTemplates;

  // ---- state ----
  // Every cloud made so far: the pool.
  std::vector<CloudController*> listCloundControl;

  // The most clouds that can be crossing at once with these timings: one starts at most every
  // minCreateCloudDelay seconds and each crossing lasts at most maxCloudMovingTime. Capped,
  // so a zero delay does not ask for an endless pool (the pool still grows past the cap).
  static constexpr std::size_t kMostPooled = 64;
  std::size_t MostAlive() const;

  void Start() override;

 private:
  // A free cloud of the kind, else a free cloud of another kind made to look like this one,
  // else a new one made from the kind's template.
  CloudController* Take(std::size_t kind);
  // Kinds that share a name are one kind: the first template of that name stands for it.
  std::size_t FirstOfName(std::size_t kind) const;
  CloudController* MakeCloud(std::size_t kind);
  engine::Routine CRCreatingClouds();
};
