#pragma once
// Shader: a named way of drawing — which material properties it reads, how it blends and
// whether it writes depth. The registry is fixed and built in ("Custom/self-illumni-spec",
// "Unlit/Color", "Sprites/Default", "Skybox/Gradient", "Particles/Alpha",
// "Particles/Additive", "Hidden/Fallback"); the GL backend holds the program for each. Shaders
// live for the whole process, so materials keep plain pointers to them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

// Surface shaders draw meshes, sprites, particles and trails; background shaders fill the
// camera's view behind everything.
enum class ShaderKind : uint8_t { Surface, Background };

struct ShaderProperty {
  enum class Type : uint8_t { Color, Float };
  std::string name;
  Type type = Type::Color;
  glm::vec4 defaultValue{0.0f};
};

// Where a material sorts by default: opaque geometry, then transparent geometry back to front.
constexpr int kRenderQueueGeometry = 2000;
constexpr int kRenderQueueTransparent = 3000;
// Queues from here on are drawn as transparent: blended, back to front, without depth writes.
constexpr int kRenderQueueFirstTransparent = 2500;

class Shader {
 public:
  struct Definition {
    std::string name;
    ShaderKind kind = ShaderKind::Surface;
    BlendMode blend = BlendMode::Opaque;
    bool lit = false;
    bool cullBack = true;
    // Drawn slightly towards the camera, so decals lying on a surface never flicker into it.
    bool depthOffset = false;
    int renderQueue = kRenderQueueGeometry;
    std::vector<ShaderProperty> properties;
  };

  // nullptr when no shader has that name.
  static const Shader* Find(std::string_view name);
  // What an unknown shader name draws with: lit, neutral grey, never an alarming colour.
  static const Shader& Fallback();
  static std::size_t count();
  static const Shader& At(std::size_t index);

  const std::string& name() const { return def_.name; }
  // Position in the registry: backends index their per-shader state by it.
  uint32_t index() const { return index_; }
  ShaderKind kind() const { return def_.kind; }
  BlendMode blend() const { return def_.blend; }
  bool lit() const { return def_.lit; }
  bool cullBack() const { return def_.cullBack; }
  bool depthOffset() const { return def_.depthOffset; }
  int renderQueue() const { return def_.renderQueue; }
  const std::vector<ShaderProperty>& properties() const { return def_.properties; }
  // Index into properties(), or -1.
  int PropertyIndex(std::string_view name) const;

  Shader(Definition def, uint32_t index) : def_(std::move(def)), index_(index) {}

 private:
  Definition def_;
  uint32_t index_;
};

}  // namespace engine
