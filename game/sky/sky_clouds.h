#pragma once
// SkyClouds: the clouds behind a scene, built in code — three cloud kinds painted into
// textures (soft, flat-bottomed puffs, white fading to a cool grey underneath) and a cloud
// manager that drifts them across the sky. The sky hangs from a camera, so it stays behind
// whatever the camera looks at as it moves. Stateless; the textures are made once per process.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Node;
}
class CloudManager;

namespace game {

struct SkyPlacement {
  // Where the sky's plane lies in the camera's frame: straight ahead, well behind the scene.
  float distance = 30.0f;
  // Units per local unit of the cloud manager: its crossing of 20 local units and its height
  // band of ±5 are scaled by this to fill the view at `distance`.
  float scale = 3.0f;
  // Width of a cloud sprite in local units (height follows the texture's shape).
  float cloudWidth = 4.2f;
};

// Starts painting the cloud sheet on a worker, so the first MakeCloudTemplates finds it
// ready; without it the sheet is painted then (the same pixels either way).
void PaintCloudsAhead();

// The cloud kinds: detached, inactive trees with a sprite and a CloudController each.
std::vector<std::shared_ptr<engine::Node>> MakeCloudTemplates(float cloudWidth);

// A cloud manager under `camera`, placed by `placement`.
CloudManager* BuildSkyClouds(engine::Node& camera, const SkyPlacement& placement = {});

}  // namespace game
