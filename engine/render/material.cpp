/*
 * Stores property values in two places: values_ holds those the shader declares, by its property
 * index, and extras_ holds other names. Slot searches both for the setters and getters, so a name
 * the shader lacks still reads back what was written. An unknown shader name is swapped for the
 * fallback before values_ is sized from the shader.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {
namespace {
uint32_t NextMaterialId() {
  static uint32_t next = 1;
  return next++;
}

const Shader& Resolve(std::string_view name) {
  if (const Shader* s = Shader::Find(name)) return *s;
  log::Error(
      "Material: unknown shader '{}'; drawing with '{}' instead. Known shaders are listed in "
      "engine/render/shader.h",
      name, Shader::Fallback().name());
  return Shader::Fallback();
}
}  // namespace

Material::Material(std::string_view shaderName) : Material(Resolve(shaderName)) {
  // The delegated constructor took both names from the resolved shader; after a fallback, these
  // lines put back the name asked for.
  requestedShader_ = std::string(shaderName);
  name_ = requestedShader_;
}

Material::Material(const Shader& shader)
    : shader_(&shader),
      requestedShader_(shader.name()),
      name_(shader.name()),
      id_(NextMaterialId()),
      renderQueue_(shader.renderQueue()) {
  values_.reserve(shader.properties().size());
  // Slot and propertyValue index values_ by the shader's property order, so it needs one entry per
  // property.
  for (const ShaderProperty& p : shader.properties()) values_.push_back(p.defaultValue);
}

Material::Material(const Material& other)
    : shader_(other.shader_),
      requestedShader_(other.requestedShader_),
      name_(other.name_),
      id_(NextMaterialId()),
      values_(other.values_),
      extras_(other.extras_),
      mainTexture_(other.mainTexture_),
      enableInstancing_(other.enableInstancing_),
      renderQueue_(other.renderQueue_) {}

glm::vec4* Material::Slot(std::string_view property) {
  const int i = shader_->PropertyIndex(property);
  if (i >= 0) return &values_[static_cast<std::size_t>(i)];
  for (Extra& e : extras_)
    if (e.name == property) return &e.value;
  return nullptr;
}

const glm::vec4* Material::Slot(std::string_view property) const {
  return const_cast<Material*>(this)->Slot(property);
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
  if (glm::vec4* slot = Slot(property)) {
    *slot = value;
    return;
  }
  // Growing extras_ can move its entries, so a pointer from Slot must not be kept across this.
  extras_.push_back({std::string(property), value});
}

glm::vec4 Material::GetColor(std::string_view property) const {
  const glm::vec4* slot = Slot(property);
  return slot ? *slot : glm::vec4(0.0f);
}

void Material::SetFloat(std::string_view property, float value) { SetColor(property, glm::vec4(value)); }

float Material::GetFloat(std::string_view property) const { return GetColor(property).x; }

bool Material::HasProperty(std::string_view property) const { return Slot(property) != nullptr; }

BlendMode Material::blend() const {
  // Only an Opaque shader is overridden here; one with its own blend mode keeps it in either
  // queue.
  if (shader_->blend() == BlendMode::Opaque && transparent()) return BlendMode::Alpha;
  return shader_->blend();
}

}  // namespace engine
