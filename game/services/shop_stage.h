#pragma once
// ShopStage: the 3D side of the character shop. Every ball look stands on one row far from
// any scene, turning slowly under the scene's own sun, and one camera films the row into a
// render target that the shop's page window shows. The camera follows the pager, so only the
// one or two looks in view are drawn, however many looks there are. It lives under the shop
// panel's root, so it is active only while the shop is shown; the looks are built the first
// time it is, so a run that never opens the shop never paints them.
//
// ShopLookArt: the "Image" child of a shop page. While it is shown its look is drawn in its
// own materials; hidden (a locked look), the look is a flat silhouette.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {
class Camera;
class MeshRenderer;
class Node;
class ScrollRect;
}  // namespace engine

class ShopLookArt;

class ShopStage : public engine::Behaviour<ShopStage> {
 public:
  // Far above any scene and beyond every scene camera's far plane, so no other camera sees
  // the row and the row's camera sees nothing else.
  static constexpr glm::vec3 kOrigin{0.0f, 6000.0f, 0.0f};
  // Distance between neighbouring looks: exactly the width the camera sees at the looks, so a
  // page of the pager is one look.
  float spacing = 3.0f;
  // Degrees per second about the vertical.
  float turnSpeed = 36.0f;

  // ---- authored ----
  engine::ScrollRect* scroll = nullptr;
  engine::Camera* camera = nullptr;
  // The node of each look's place on the row, by character index; the look is built under it.
  std::vector<engine::Node*> looks;
  // What the looks are built from: the ball's size and the plain ball's material.
  float lookRadius = 0.0f;
  engine::MaterialPtr defaultBall;
  // The page art bound to each look once it is built (null where a page has none), and the
  // material a locked look wears.
  std::vector<ShopLookArt*> arts;
  engine::MaterialPtr silhouette;

  bool built() const { return built_; }

  void OnEnable() override;
  void LateUpdate() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void BuildLooks();
  bool built_ = false;
};

class ShopLookArt : public engine::Behaviour<ShopLookArt> {
 public:
  struct Part {
    engine::MeshRenderer* renderer = nullptr;
    engine::MaterialPtr own;
  };
  // ---- authored ----
  std::vector<Part> parts;
  engine::MaterialPtr silhouette;
  // Shown while the look is locked (the lock over the silhouette); hidden with the art shown.
  engine::Node* lockedBadge = nullptr;

  // Collects the look's renderers and shows it in its own materials while the art is shown,
  // else as a silhouette.
  void Bind(engine::Node& look, engine::MaterialPtr silhouetteMaterial);

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  void Show(bool art);
};
