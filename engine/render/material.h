#pragma once
// Material: a shader plus the values of its named properties ("_Color", "_TopColor",
// "_BottomColor", "_EmissionColor", ...), a main texture, a render queue and the instancing
// flag. Renderers share materials (MaterialPtr); changing one recolours every renderer that
// uses it, which is how the game colours a whole ring group at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  // An unknown shader name is a logged error naming it; the material then draws with
  // Shader::Fallback() and still stores every property it is given.
  explicit Material(std::string_view shaderName);
  explicit Material(const Shader& shader);
  // A copy is a new material (its own identity for batching) with the same values.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  static MaterialPtr Create(std::string_view shaderName) { return std::make_shared<Material>(shaderName); }

  const Shader& shader() const { return *shader_; }
  // The shader name asked for, which differs from shader().name() after a fallback.
  const std::string& requestedShader() const { return requestedShader_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Unique per material, in creation order: a stable sort key for batching.
  uint32_t id() const { return id_; }

  // The main colour, "_Color".
  glm::vec4 color() const { return GetColor("_Color"); }
  void SetColor(const glm::vec4& color) { SetColor("_Color", color); }
  // Named properties. Names the shader does not read are kept (and read back) all the same.
  void SetColor(std::string_view property, const glm::vec4& value);
  glm::vec4 GetColor(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

  const TexturePtr& mainTexture() const { return mainTexture_; }
  void SetMainTexture(TexturePtr texture) { mainTexture_ = std::move(texture); }

  // With instancing, every renderer showing the same mesh with this material is one draw call.
  bool enableInstancing() const { return enableInstancing_; }
  void SetEnableInstancing(bool on) { enableInstancing_ = on; }

  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool transparent() const { return renderQueue_ >= kRenderQueueFirstTransparent; }
  // Moves an opaque shader's material to the transparent queue, blending by alpha (fades).
  void SetTransparent(bool on) { renderQueue_ = on ? kRenderQueueTransparent : kRenderQueueGeometry; }
  BlendMode blend() const;

  // Values in the order of shader().properties(), for backends.
  const glm::vec4& propertyValue(std::size_t index) const { return values_[index]; }

 private:
  struct Extra {
    std::string name;
    glm::vec4 value;
  };
  glm::vec4* Slot(std::string_view property);
  const glm::vec4* Slot(std::string_view property) const;

  const Shader* shader_;
  std::string requestedShader_;
  std::string name_;
  uint32_t id_;
  std::vector<glm::vec4> values_;
  std::vector<Extra> extras_;
  TexturePtr mainTexture_;
  bool enableInstancing_ = false;
  int renderQueue_;
};

}  // namespace engine
