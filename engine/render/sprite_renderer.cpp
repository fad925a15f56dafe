#include "engine/render/sprite_renderer.h"

#include "engine/core/node.h"

namespace engine {

SpriteRenderer::~SpriteRenderer() { RenderRegistry::Get().sprites.Remove(slot_); }

const MaterialPtr& SpriteRenderer::material() const {
  if (material_) return material_;
  // One material for every default sprite keeps them all in the same batch.
  static const MaterialPtr shared = Material::Create("Sprites/Default");
  return shared;
}

Bounds SpriteRenderer::bounds() const {
  Bounds local = Bounds::FromCenterSize(glm::vec3(0.0f), glm::vec3(size_, 0.0f));
  return node() ? local.Transformed(node()->localToWorld()) : local;
}

void SpriteRenderer::OnEnable() { RenderRegistry::Get().sprites.Add(this, slot_); }

void SpriteRenderer::OnDisable() { RenderRegistry::Get().sprites.Remove(slot_); }

}  // namespace engine
