#include "game/services/shop_stage.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/scroll_rect.h"

void ShopStage::RemapReferences(const engine::Remap& remap) {
  scroll = remap(scroll);
  camera = remap(camera);
  for (engine::Node*& n : looks) n = remap(n);
}

void ShopStage::LateUpdate() {
  // After the pager and the scroll view have moved the content this frame.
  if (camera && scroll && !looks.empty()) {
    const float pages = static_cast<float>(looks.size() - 1);
    glm::vec3 p = camera->node()->localPosition();
    p.x = scroll->horizontalNormalizedPosition() * pages * spacing;
    camera->node()->SetLocalPosition(p);
  }
  // Only the looks the camera can see are worth turning: the one in view and its neighbours.
  const float delta = turnSpeed * engine::Time::unscaledDeltaTime();
  for (engine::Node* look : looks) {
    if (!look) continue;
    look->SetLocalEulerAngles(look->localEulerAngles() + glm::vec3(0.0f, delta, 0.0f));
  }
}

void ShopLookArt::RemapReferences(const engine::Remap& remap) {
  for (Part& p : parts) p.renderer = remap(p.renderer);
  lockedBadge = remap(lockedBadge);
}

void ShopLookArt::Bind(engine::Node& look, engine::MaterialPtr silhouetteMaterial) {
  silhouette = std::move(silhouetteMaterial);
  std::vector<engine::MeshRenderer*> renderers;
  look.GetComponentsInChildren(renderers, true);
  parts.clear();
  for (engine::MeshRenderer* r : renderers) parts.push_back({r, r->sharedMaterial()});
  Show(false);
}

void ShopLookArt::OnEnable() { Show(true); }

void ShopLookArt::OnDisable() { Show(false); }

void ShopLookArt::Show(bool art) {
  for (const Part& p : parts)
    if (p.renderer) p.renderer->SetSharedMaterial(art ? p.own : silhouette);
  if (lockedBadge) lockedBadge->SetActive(!art);
}
