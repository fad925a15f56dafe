#pragma once
// SpriteRenderer: a textured, tinted quad in world space — splash decals lying on ring tops,
// background decorations. The quad lies in the node's xy plane, centred on it, and is seen
// from both sides; with `billboard` it turns to face the camera instead. Sprites are drawn
// with the transparent pass (back to front, after opaque geometry).
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public Behaviour<SpriteRenderer> {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(TexturePtr texture) : texture_(std::move(texture)) {}
  SpriteRenderer(const SpriteRenderer& other) = default;
  ~SpriteRenderer() override;

  const TexturePtr& texture() const { return texture_; }
  void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
  // Straight alpha: the splash decal fades by lowering color.a.
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  // Width and height in local units (before the node's scale).
  const glm::vec2& size() const { return size_; }
  void SetSize(const glm::vec2& size) { size_ = size; }
  bool billboard() const { return billboard_; }
  void SetBillboard(bool on) { billboard_ = on; }
  bool flipX() const { return flipX_; }
  bool flipY() const { return flipY_; }
  void SetFlip(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
  }
  // The part of the texture shown, as (u, v, width, height) in [0, 1] with v from the top:
  // sprites cut from one sheet share its draw call.
  const glm::vec4& uvRect() const { return uvRect_; }
  void SetUvRect(const glm::vec4& rect) { uvRect_ = rect; }
  // Higher orders draw later (on top) among transparent things; equal orders sort by depth.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Defaults to one shared "Sprites/Default" material; the sprite's own texture is used.
  const MaterialPtr& material() const;
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

  // World-space box of the quad (as laid in the node's plane).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  TexturePtr texture_;
  glm::vec4 color_{1.0f};
  glm::vec2 size_{1.0f};
  glm::vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
  bool billboard_ = false;
  bool flipX_ = false;
  bool flipY_ = false;
  int sortingOrder_ = 0;
  MaterialPtr material_;
  RegistrySlot slot_;
};

}  // namespace engine
