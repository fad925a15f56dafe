#include "game/sky/cloud_manager.h"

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
  StartRoutine(CRCreatingClouds());
}

CloudController* CloudManager::Take(std::string_view cloudName) {
  for (CloudController* cloud : listCloundControl)
    if (!cloud->node()->activeInHierarchy() && cloud->ObjectName() == cloudName) return cloud;
  // Kinds that share a name are one kind: the first such template is the one copied.
  for (const auto& t : cloudTemplates) {
    if (ControllerOf(t.get())->ObjectName() != cloudName) continue;
    engine::Node* copy = world()->Instantiate(*t);
    copy->SetPosition(glm::vec3(0.0f));
    copy->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    CloudController* cloud = ControllerOf(copy);
    listCloundControl.push_back(cloud);
    return cloud;
  }
  return nullptr;  // not reached: cloudName comes from a template
}

engine::Routine CloudManager::CRCreatingClouds() {
  for (;;) {
    const int kind = engine::Random::Range(0, static_cast<int>(cloudTemplates.size()));
    const std::string cloudName =
        ControllerOf(cloudTemplates[static_cast<std::size_t>(kind)].get())->ObjectName();
    CloudController* cloud = Take(cloudName);

    cloud->node()->SetParent(node(), /*worldPositionStays=*/true);
    cloud->node()->SetLocalEulerAngles(glm::vec3(0.0f));
    cloud->SetAlpha(engine::Random::Range(minCloudAlphaChannel, maxCloudAlphaChannel));

    const bool fromLeft = engine::Random::Value() < 0.5f;
    const float height = engine::Random::Range(limitBottom, limitTop);
    const float startX = fromLeft ? limitLeft : limitRight;
    const float endX = fromLeft ? limitLeft + kTravel : limitRight - kTravel;

    cloud->node()->SetActive(true);
    const float crossing = engine::Random::Range(minCloudMovingTime, maxCloudMovingTime);
    cloud->Move({startX, height, 0.0f}, {endX, height, 0.0f}, crossing);

    co_await engine::WaitSeconds{engine::Random::Range(minCreateCloudDelay, maxCreateCloudDelay)};
  }
}
