/*
 * Keeps a sky supplied with clouds from a pool that is filled once and then reused. Start checks
 * the templates, fills the pool and starts an endless routine; each round picks a kind, takes an
 * inactive cloud for it, sets it crossing and waits. A cloud's active flag is the only record of
 * whether it is in use.
 */
#include "game/sky/cloud_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/sky/cloud_controller.h"

namespace {

CloudController* ControllerOf(const engine::Node* n) {
  return n ? n->GetComponent<CloudController>() : nullptr;
}

}  // namespace

void CloudManager::Start() {
  // One bad template stops the whole sky: FirstOfName and Take dereference each template's
  // controller without a check of their own.
  for (const auto& t : cloudTemplates) {
    if (!ControllerOf(t.get())) {
      engine::log::Error("clouds on '{}': a cloud template without a CloudController at its root; no clouds",
                         node()->name());
      return;
    }
  }
  if (cloudTemplates.empty()) {
    engine::log::Error("clouds on '{}': no cloud templates, so the sky stays empty", node()->name());
    return;
  }
  // The whole pool now, while the scene is being made, kinds in turn.
  for (std::size_t i = listCloundControl.size(); i < MostAlive(); ++i)
    MakeCloud(FirstOfName(i % cloudTemplates.size()));
  StartRoutine(CRCreatingClouds());
}

std::size_t CloudManager::MostAlive() const {
  // Written as a negation so that a NaN delay also falls back to the cap, along with zero and
  // negative ones.
  if (!(minCreateCloudDelay > 0.0f) || !std::isfinite(maxCloudMovingTime)) return kMostPooled;
  // With the default timings, 35 / 1 rounds up to 35, plus one makes a pool of 36.
  const float most = std::ceil(std::max(maxCloudMovingTime, 0.0f) / minCreateCloudDelay) + 1.0f;
  // Compared as floats first, because converting a float too large for size_t is undefined.
  return most >= static_cast<float>(kMostPooled) ? kMostPooled : static_cast<std::size_t>(most);
}

CloudController* CloudManager::MakeCloud(std::size_t kind) {
  engine::Node* copy = world()->Instantiate(*cloudTemplates[kind]);
  copy->SetPosition(glm::vec3(0.0f));
  copy->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Made in the world's frame and then hung under the sky keeping it, so a cloud's own scale
  // undoes the sky's (as it always has).
  copy->SetParent(node(), /*worldPositionStays=*/true);
  CloudController* cloud = ControllerOf(copy);
  listCloundControl.push_back(cloud);
  return cloud;
}

std::size_t CloudManager::FirstOfName(std::size_t kind) const {
  const std::string_view name = ControllerOf(cloudTemplates[kind].get())->ObjectName();
  // Only earlier templates are searched, so a name's first holder returns its own index; with
  // names A, B, A, kind 2 becomes 0.
  for (std::size_t k = 0; k < kind; ++k)
    if (ControllerOf(cloudTemplates[k].get())->ObjectName() == name) return k;
  return kind;
}

CloudController* CloudManager::Take(std::size_t kind) {
  kind = FirstOfName(kind);
  const CloudController& look = *ControllerOf(cloudTemplates[kind].get());
  const std::string_view name = look.ObjectName();
  CloudController* other = nullptr;
  for (CloudController* cloud : listCloundControl) {
    if (cloud->node()->activeInHierarchy()) continue;
    if (cloud->ObjectName() == name) return cloud;
    // Remember the first free cloud of another kind, but keep looking, since a matching one needs
    // no change of look.
    if (!other) other = cloud;
  }
  if (other) {
    other->TakeLook(look);
    return other;
  }
  return MakeCloud(kind);
}

engine::Routine CloudManager::CRCreatingClouds() {
  for (;;) {
    const int kind = engine::Random::Range(0, static_cast<int>(cloudTemplates.size()));
    CloudController* cloud = Take(static_cast<std::size_t>(kind));

    cloud->node()->SetParent(node(), /*worldPositionStays=*/true);
    cloud->node()->SetLocalEulerAngles(glm::vec3(0.0f));
    cloud->SetAlpha(engine::Random::Range(minCloudAlphaChannel, maxCloudAlphaChannel));

    const bool fromLeft = engine::Random::Value() < 0.5f;
    const float height = engine::Random::Range(limitBottom, limitTop);
    const float startX = fromLeft ? limitLeft : limitRight;
    // The travel is added to the starting side: by default -4 runs to 16, and 4 runs to -16.
    const float endX = fromLeft ? limitLeft + kTravel : limitRight - kTravel;

    // From here Take passes over this cloud, until CRMoving switches it off at the end of its
    // crossing.
    cloud->node()->SetActive(true);
    const float crossing = engine::Random::Range(minCloudMovingTime, maxCloudMovingTime);
    cloud->Move({startX, height, 0.0f}, {endX, height, 0.0f}, crossing);

    co_await engine::WaitSeconds{engine::Random::Range(minCreateCloudDelay, maxCreateCloudDelay)};
  }
}
