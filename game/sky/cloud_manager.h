#pragma once
// CloudManager: fills a scene's sky with drifting clouds — a new one every one to three
// seconds, forever, each crossing 20 local units sideways at a random height and opacity.
// Clouds come from a pool that only grows: a cloud that has finished its crossing is reused
// for the next cloud of its kind. The manager's node is the parent of every cloud; where it
// sits (and how it is scaled) places the sky. Lives as long as its scene.
#include <memory>
#include <string_view>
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

  void Start() override;

 private:
  // A free cloud of the named kind, or a new one made from that kind's first template.
  CloudController* Take(std::string_view cloudName);
  engine::Routine CRCreatingClouds();
};
