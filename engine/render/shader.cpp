/*
 * Builds the fixed table of built-in shaders and answers lookups into it by name or by position.
 * The definitions are turned into Shader objects once, on the first lookup, and the table is const
 * from then on. Find, Fallback, count and At all read that one table, so a pointer or index taken
 * from one agrees with the others.
 */
#include "engine/render/shader.h"

#include <cassert>
#include <memory>

namespace engine {
namespace {
using Type = ShaderProperty::Type;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// The fallback's grey reads as "unstyled" without shouting like magenta would in a shipped game.
const glm::vec4 kNeutralGrey{0.6f, 0.6f, 0.6f, 1.0f};
// Legacy specular shaders express shininess from 0 to 1 (times 128 for the exponent).
constexpr float kDefaultShininess = 0.3f;
const glm::vec4 kDefaultSpecColor{0.5f, 0.5f, 0.5f, 1.0f};

std::vector<Shader::Definition> BuiltIns() {
  std::vector<Shader::Definition> defs;
  auto lit = [](std::string name, glm::vec4 color) {
    Shader::Definition d;
    d.name = std::move(name);
    d.lit = true;
    // Float defaults share the vec4 field with colours: glm::vec4(0.3f) puts 0.3 in all four
    // components.
    d.properties = {{"_Color", Type::Color, color},
                    {"_SpecColor", Type::Color, kDefaultSpecColor},
                    {"_Shininess", Type::Float, glm::vec4(kDefaultShininess)},
                    {"_EmissionColor", Type::Color, kBlack}};
    return d;
  };
  defs.push_back(lit("Custom/self-illumni-spec", kWhite));
  defs.push_back(lit("Hidden/Fallback", kNeutralGrey));
  {
    Shader::Definition d;
    d.name = "Unlit/Color";
    d.properties = {{"_Color", Type::Color, kWhite}, {"_EmissionColor", Type::Color, kBlack}};
    defs.push_back(std::move(d));
  }
  {
    Shader::Definition d;
    d.name = "Sprites/Default";
    d.blend = BlendMode::Alpha;
    d.cullBack = false;
    d.depthOffset = true;
    d.renderQueue = kRenderQueueTransparent;
    d.properties = {{"_Color", Type::Color, kWhite}};
    defs.push_back(std::move(d));
  }
  {
    Shader::Definition d;
    d.name = "Skybox/Gradient";
    d.kind = ShaderKind::Background;
    d.cullBack = false;
    d.properties = {{"_TopColor", Type::Color, glm::vec4(0.55f, 0.75f, 0.95f, 1.0f)},
                    {"_BottomColor", Type::Color, glm::vec4(0.95f, 0.85f, 0.75f, 1.0f)}};
    defs.push_back(std::move(d));
  }
  for (const auto& [name, blend] : {std::pair{"Particles/Alpha", BlendMode::Alpha},
                                    std::pair{"Particles/Additive", BlendMode::Additive}}) {
    Shader::Definition d;
    d.name = name;
    d.blend = blend;
    d.cullBack = false;
    // At 3000 this is past kRenderQueueFirstTransparent (2500), so the blended shader sorts with
    // transparent things.
    d.renderQueue = kRenderQueueTransparent;
    d.properties = {{"_Color", Type::Color, kWhite}};
    defs.push_back(std::move(d));
  }
  return defs;
}

struct Registry {
  // Held by pointer so that growing the vector never moves a Shader that has already been made.
  std::vector<std::unique_ptr<Shader>> shaders;
  Registry() {
    for (auto& d : BuiltIns()) {
      // Read before the push, so the first shader gets 0 and At(s.index()) gives back s.
      const auto index = static_cast<uint32_t>(shaders.size());
      shaders.push_back(std::make_unique<Shader>(std::move(d), index));
    }
  }
};

const Registry& TheRegistry() {
  static const Registry registry;
  return registry;
}
}  // namespace

// Matches the exact, case-sensitive name by a linear scan.
const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : TheRegistry().shaders)
    if (s->name() == name) return s.get();
  return nullptr;
}

const Shader& Shader::Fallback() {
  static const Shader* fallback = Find("Hidden/Fallback");
  assert(fallback);
  return *fallback;
}

std::size_t Shader::count() { return TheRegistry().shaders.size(); }

// An index of count() or more throws std::out_of_range.
const Shader& Shader::At(std::size_t index) { return *TheRegistry().shaders.at(index); }

// Positions differ between shaders: "_EmissionColor" is 3 in the lit ones but 1 in "Unlit/Color",
// so an index holds only for the shader that gave it.
int Shader::PropertyIndex(std::string_view name) const {
  for (std::size_t i = 0; i < def_.properties.size(); ++i)
    if (def_.properties[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
