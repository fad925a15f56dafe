#pragma once
// ParticleSystem: CPU particles — bursts and a steady rate, start lifetime, speed, size and
// colour, gravity, an emitter shape — drawn as camera-facing quads. Particles live in a pool
// sized once to maxParticles, so playing a pooled effect again allocates nothing. Simulation
// runs on game time in Update while the system is alive. Deactivating the node clears it;
// reactivating plays it again when playOnAwake is set.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/render_registry.h"
#include "engine/render/texture.h"

namespace engine {

// A value drawn uniformly between min and max for each particle (equal bounds: a constant).
struct MinMax {
  float min = 0.0f;
  float max = 0.0f;
  MinMax() = default;
  // Implicit on purpose: `startSpeed = 5.0f` reads as the constant it is.
  MinMax(float constant) : min(constant), max(constant) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0.0f;  // seconds after Play
  int count = 0;
};

enum class ParticleShape : uint8_t {
  Sphere,      // from inside a ball, outwards
  Hemisphere,  // the upper half (+y of the node)
  Cone,        // from a disc in the node's xz plane, spreading by `angle` around +y
};

enum class SimulationSpace : uint8_t { Local, World };

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 startColor{1.0f};
  float startSize = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  // The settings a template authors; change them before Play.
  struct Settings {
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{0.2f};
    // Each particle's colour is a random blend between these two.
    glm::vec4 startColorA{1.0f};
    glm::vec4 startColorB{1.0f};
    // Multiplies the world's gravity (9.81 down) for the particles.
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 100;
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.5f;
    float angle = 25.0f;  // degrees, cone only
    // Colour and size at the end of a particle's life, as multipliers of its start values;
    // in between they blend linearly.
    glm::vec4 endColorMultiplier{1.0f};
    float endSizeMultiplier = 1.0f;
  };
  Settings settings;

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  // Defaults to a shared "Particles/Alpha" material and a soft round dot.
  const MaterialPtr& material() const;
  void SetMaterial(MaterialPtr material) { material_ = std::move(material); }
  const TexturePtr& texture() const;
  void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }

  // Restart emission from time 0. Child systems follow when withChildren.
  void Play(bool withChildren = true);
  // Stop emitting; live particles finish their lives.
  void Stop(bool withChildren = true);
  // Remove every live particle at once.
  void Clear(bool withChildren = true);
  // Played, not stopped, and still emitting or with live particles.
  bool isPlaying() const;
  bool isEmitting() const { return emitting_; }
  // Emitting or with live particles (children included when asked).
  bool IsAlive(bool withChildren = true) const;
  // The longest a particle can live: how long to wait after Play before a burst is over.
  float startLifetimeMultiplier() const { return settings.startLifetime.max; }

  int particleCount() const { return static_cast<int>(alive_); }
  const Particle& particle(int i) const { return pool_[static_cast<std::size_t>(i)]; }
  // Current colour and size of a live particle (start values shaped over its life).
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Where particle positions are expressed: identity for world simulation.
  glm::mat4 particleToWorld() const;
  // World box around the live particles (empty when none).
  Bounds bounds() const;

  // Advances the simulation by dt seconds; Update calls it with the game's delta time.
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // A small generator per system, seeded from the engine's at Play, so effects are
  // reproducible under --seed without drawing from the game's stream per particle.
  struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint32_t Next();
    float Unit();  // [0, 1]
    float Range(const MinMax& r) { return r.min + (r.max - r.min) * Unit(); }
  };

  void ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)());
  void PlaySelf();
  void StopSelf();
  void ClearSelf();
  void EnsurePool();
  void Emit(int count, float age);
  void SpawnOne(float age);
  void Integrate(Particle& p, float dt) const;

  Pcg32 rng_;
  std::vector<Particle> pool_;
  std::size_t alive_ = 0;
  float time_ = 0.0f;
  std::size_t nextBurst_ = 0;
  float rateAccumulator_ = 0.0f;
  bool played_ = false;
  bool emitting_ = false;
  MaterialPtr material_;
  TexturePtr texture_;
  RegistrySlot slot_;
};

}  // namespace engine
