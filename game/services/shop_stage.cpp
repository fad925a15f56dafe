#include "game/services/shop_stage.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/scroll_rect.h"
#include "game/ball/character_models.h"

void ShopStage::RemapReferences(const engine::Remap& remap) {
  scroll = remap(scroll);
  camera = remap(camera);
  for (engine::Node*& n : looks) n = remap(n);
  for (ShopLookArt*& a : arts) a = remap(a);
}

void ShopStage::OnEnable() {
  if (!built_ && !looks.empty()) BuildLooks();
}

void ShopStage::BuildLooks() {
  built_ = true;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    if (!looks[i]) continue;
    engine::Node* look = CharacterModels::Build(static_cast<int>(i), *looks[i], lookRadius, defaultBall,
                                                CharacterModels::View::Shop);
    ShopLookArt* art = i < arts.size() ? arts[i] : nullptr;
    if (look && art) art->Bind(*look, silhouette);
  }
}

void ShopStage::LateUpdate() {
  // A stage enabled while it was being put together builds its looks on its first frame.
  if (!built_ && !looks.empty()) BuildLooks();
  // After the pager and the scroll view have moved the content this frame.
  if (camera && scroll && !looks.empty()) {
    const float pages = static_cast<float>(looks.size() - 1);
    glm::vec3 p = camera->node()->localPosition();
    p.x = scroll->horizontalNormalizedPosition() * pages * spacing;
    camera->node()->SetLocalPosition(p);
  }
  // Every look turns, so a page paged into view shows its ball already turning; twelve
  // rotations a frame cost next to nothing.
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
  Show(isActiveAndEnabled());
}

void ShopLookArt::OnEnable() { Show(true); }

void ShopLookArt::OnDisable() { Show(false); }

void ShopLookArt::Show(bool art) {
  for (const Part& p : parts)
    if (p.renderer) p.renderer->SetSharedMaterial(art ? p.own : silhouette);
  if (lockedBadge) lockedBadge->SetActive(!art);
}
