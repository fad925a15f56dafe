/*
 * Runs the particles of one emitter on the CPU. OnEnable registers the system and may start it,
 * PlaySelf seeds the generator and rewinds the clock, and Update passes the frame time to
 * Simulate, which ages the live particles and then emits what has fallen due. The live particles
 * are the first alive_ entries of pool_, in no lasting order, because a dead one is overwritten by
 * the last. Stopping ends emission only, while disabling also drops the live particles.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;
// A looping system shorter than this would emit its bursts without end within one step.
constexpr float kMinDuration = 0.01f;
constexpr int kDotSize = 32;

// One list serves all systems, so a user notes the size on entry, appends, and cuts the list back
// to that size when done.
std::vector<ParticleSystem*>& Scratch() {
  // Reused by Play/Stop/Clear with children, so a pooled effect's replay allocates nothing.
  static std::vector<ParticleSystem*> scratch;
  return scratch;
}

TexturePtr MakeSoftDot() {
  std::vector<uint8_t> px(static_cast<std::size_t>(kDotSize * kDotSize * 4));
  const float half = static_cast<float>(kDotSize) * 0.5f;
  for (int y = 0; y < kDotSize; ++y) {
    for (int x = 0; x < kDotSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Alpha falls smoothly from the centre to the rim: r = 0.5 gives a = 0.5, then 0.25 * 2 *
      // 255 = 127.5, stored as 128. The corners lie beyond r = 1 and clamp to 0.
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      const std::size_t i = static_cast<std::size_t>((y * kDotSize + x) * 4);
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(std::lround(a * a * (3.0f - 2.0f * a) * 255.0f));
    }
  }
  return std::make_shared<Texture>("Default-Particle", kDotSize, kDotSize, std::move(px));
}
}  // namespace

// A PCG step: the state advances linearly, and the result is mixed from the old state, whose top
// five bits choose the rotation.
uint32_t ParticleSystem::Pcg32::Next() {
  const uint64_t old = state;
  state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // The left shift is 32 - rot, masked so that rot = 0 shifts by 0; shifting a 32-bit value by 32
  // is undefined.
  return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

float ParticleSystem::Pcg32::Unit() {
  // 24 bits fit a float exactly, so the largest draw gives exactly 1 and no value exceeds it.
  return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

// Only the settings and looks are copied; the copy starts with an empty pool, not playing.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other), settings(other.settings), material_(other.material_), texture_(other.texture_) {}

ParticleSystem::~ParticleSystem() { RenderRegistry::Get().particleSystems.Remove(slot_); }

const MaterialPtr& ParticleSystem::material() const {
  if (material_) return material_;
  static const MaterialPtr shared = Material::Create("Particles/Alpha");
  return shared;
}

const TexturePtr& ParticleSystem::texture() const {
  if (texture_) return texture_;
  static const TexturePtr dot = MakeSoftDot();
  return dot;
}

// This system gets no call of its own in the child case, so the collected list has to include it.
void ParticleSystem::ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)()) {
  if (!withChildren || !node()) {
    (this->*fn)();
    return;
  }
  std::vector<ParticleSystem*>& all = Scratch();
  const std::size_t start = all.size();  // nested calls append after the caller's entries
  node()->GetComponentsInChildren<ParticleSystem>(all, true);
  // Indexing stays valid if a nested call makes the shared list grow and move; an iterator would
  // not.
  for (std::size_t i = start; i < all.size(); ++i) (all[i]->*fn)();
  all.resize(start);
}

void ParticleSystem::Play(bool withChildren) { ForSelfAndChildren(withChildren, &ParticleSystem::PlaySelf); }
void ParticleSystem::Stop(bool withChildren) { ForSelfAndChildren(withChildren, &ParticleSystem::StopSelf); }
void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, &ParticleSystem::ClearSelf);
}

// Particles still alive from an earlier run are kept; only the emission state is rewound.
void ParticleSystem::PlaySelf() {
  if (played_ && emitting_) return;  // already playing: Play does not restart it
  EnsurePool();
  rng_.state = (static_cast<uint64_t>(Random::Next()) << 32) ^ 0x9e3779b97f4a7c15ULL;
  // Simulate walks the bursts with one cursor and stops at the first that is not due, so they must
  // be in time order.
  std::sort(settings.bursts.begin(), settings.bursts.end(),
            [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  time_ = 0.0f;
  nextBurst_ = 0;
  rateAccumulator_ = 0.0f;
  played_ = true;
  emitting_ = true;
}

void ParticleSystem::StopSelf() { emitting_ = false; }

void ParticleSystem::ClearSelf() { alive_ = 0; }

bool ParticleSystem::isPlaying() const { return played_ && (emitting_ || alive_ > 0); }

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || alive_ > 0) return true;
  if (!withChildren || !node()) return false;
  std::vector<ParticleSystem*>& all = Scratch();
  const std::size_t start = all.size();
  node()->GetComponentsInChildren<ParticleSystem>(all, true);
  bool alive = false;
  for (std::size_t i = start; i < all.size() && !alive; ++i) alive = all[i]->emitting_ || all[i]->alive_ > 0;
  all.resize(start);
  return alive;
}

void ParticleSystem::EnsurePool() {
  const auto cap = static_cast<std::size_t>(std::max(settings.maxParticles, 0));
  // Shrinking cuts off the tail, so alive_ is lowered to stay within the pool. A negative maximum
  // counts as zero.
  if (pool_.size() != cap) {
    pool_.resize(cap);
    alive_ = std::min(alive_, cap);
  }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  // A lifetime of zero counts as fully aged, which avoids dividing by zero.
  const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return p.startColor * glm::mix(glm::vec4(1.0f), settings.endColorMultiplier, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  // With a start size of 0.2 and an end multiplier of 0.5, half way through life gives 0.2 * (1 -
  // 0.25) = 0.15.
  return p.startSize * (1.0f + (settings.endSizeMultiplier - 1.0f) * t);
}

glm::mat4 ParticleSystem::particleToWorld() const {
  if (settings.simulationSpace == SimulationSpace::Local && node()) return node()->localToWorld();
  return glm::mat4(1.0f);
}

Bounds ParticleSystem::bounds() const {
  Bounds b;
  for (std::size_t i = 0; i < alive_; ++i) {
    const float h = SizeOf(pool_[i]) * 0.5f;
    b.Encapsulate(Bounds::FromCenterSize(pool_[i].position, glm::vec3(h * 2.0f)));
  }
  // Local positions are boxed in node space first, and the finished box is moved to the world
  // once.
  if (settings.simulationSpace == SimulationSpace::Local) return b.Transformed(particleToWorld());
  return b;
}

void ParticleSystem::Integrate(Particle& p, float dt) const {
  glm::vec3 g{0.0f, -kGravity * settings.gravityModifier, 0.0f};
  // Local velocities are in node space, so gravity is turned by the inverse rotation to keep
  // pulling down in the world.
  if (settings.simulationSpace == SimulationSpace::Local && node()) g = glm::inverse(node()->rotation()) * g;
  // Velocity changes before position: from rest, with modifier 1 and dt = 0.1, it becomes -0.981
  // and the particle moves -0.0981.
  p.velocity += g * dt;
  p.position += p.velocity * dt;
}

void ParticleSystem::SpawnOne(float age) {
  if (alive_ >= pool_.size()) return;
  Particle p;
  // Each draw advances rng_, so adding or reordering draws changes the effect that a given seed
  // produces.
  p.lifetime = rng_.Range(settings.startLifetime);
  if (age >= p.lifetime) return;  // its whole life already passed within this step
  // Direction and start point in the emitter's own space.
  glm::vec3 dir{0.0f, 1.0f, 0.0f};
  glm::vec3 pos{0.0f};
  const float twoPi = glm::two_pi<float>();
  switch (settings.shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // Equal slices of height cover equal areas of a sphere, so an even z and an even angle
      // spread directions evenly.
      const float z = rng_.Unit() * 2.0f - 1.0f;
      const float phi = rng_.Unit() * twoPi;
      const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {s * std::cos(phi), z, s * std::sin(phi)};
      if (settings.shape == ParticleShape::Hemisphere) dir.y = std::fabs(dir.y);
      // Volume grows with the cube of the distance, so the cube root fills the ball evenly: a draw
      // of 0.125 lands half way out.
      pos = dir * (settings.radius * std::cbrt(rng_.Unit()));
      break;
    }
    case ParticleShape::Cone: {
      // Area grows with the square of the distance, so the root fills the disc evenly: a draw of
      // 0.25 gives r = 0.5.
      const float r = std::sqrt(rng_.Unit());
      const float phi = rng_.Unit() * twoPi;
      const glm::vec3 radial{std::cos(phi), 0.0f, std::sin(phi)};
      pos = radial * (r * settings.radius);
      // The tilt grows from none at the centre to the full angle at the rim: 25 degrees and r =
      // 0.5 give 12.5.
      const float tilt = glm::radians(settings.angle) * r;
      dir = glm::vec3(0.0f, std::cos(tilt), 0.0f) + radial * std::sin(tilt);
      break;
    }
  }
  p.velocity = dir * rng_.Range(settings.startSpeed);
  p.position = pos;
  // The start point takes the node's whole transform, but the velocity only its rotation, so
  // scaling the node leaves the speed alone.
  if (settings.simulationSpace == SimulationSpace::World && node()) {
    const glm::mat4& m = node()->localToWorld();
    p.position = glm::vec3(m * glm::vec4(pos, 1.0f));
    p.velocity = node()->rotation() * p.velocity;
  }
  p.startSize = rng_.Range(settings.startSize);
  p.startColor = glm::mix(settings.startColorA, settings.startColorB, rng_.Unit());
  p.age = age;
  // Moves the particle from its birth to the end of the step.
  Integrate(p, age);
  pool_[alive_++] = p;
}

void ParticleSystem::Emit(int count, float age) {
  for (int i = 0; i < count && alive_ < pool_.size(); ++i) SpawnOne(age);
}

void ParticleSystem::Simulate(float dt) {
  dt = std::max(dt, 0.0f);
  // Existing particles first, so a particle emitted in this step ages only from its birth.
  for (std::size_t i = 0; i < alive_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap, and i stays put so that it is aged in this step too.
      p = pool_[--alive_];
      continue;
    }
    Integrate(p, dt);
    ++i;
  }
  if (!emitting_) return;
  const float duration = std::max(settings.duration, kMinDuration);
  // May lie beyond the cycle. With duration 1, time_ 0.9 and dt 0.3 it is 1.2: the first pass
  // emits up to 1.0, then the loop wraps to 0.2 and emits from 0.
  float end = time_ + dt;
  for (;;) {
    const float limit = std::min(end, duration);
    // Each emission is aged by how long ago in this step it was due.
    while (nextBurst_ < settings.bursts.size() && settings.bursts[nextBurst_].time <= limit) {
      // The cursor moves past each burst as it fires, so a burst falling exactly on a step
      // boundary is not repeated in the next step.
      const ParticleBurst& b = settings.bursts[nextBurst_++];
      Emit(b.count, end - b.time);
    }
    if (settings.rateOverTime > 0.0f) {
      // The fraction carries over: at 10 per second and steps of 0.016 s each adds 0.16, so the
      // seventh reaches 1.12, emits one and keeps 0.12.
      rateAccumulator_ += settings.rateOverTime * (limit - time_);
      const int n = static_cast<int>(rateAccumulator_);
      rateAccumulator_ -= static_cast<float>(n);
      Emit(n, end - limit);
    }
    if (end < duration) {
      time_ = end;
      return;
    }
    // Emission ends here, but later steps still age the particles that are left.
    if (!settings.looping) {
      time_ = duration;
      emitting_ = false;
      return;
    }
    end -= duration;
    time_ = 0.0f;
    nextBurst_ = 0;
  }
}

void ParticleSystem::Awake() { EnsurePool(); }

void ParticleSystem::OnEnable() {
  RenderRegistry::Get().particleSystems.Add(this, slot_);
  if (settings.playOnAwake) PlaySelf();
}

// Clearing both flags lets the next PlaySelf start from time zero instead of returning early.
void ParticleSystem::OnDisable() {
  RenderRegistry::Get().particleSystems.Remove(slot_);
  alive_ = 0;
  played_ = false;
  emitting_ = false;
}

void ParticleSystem::Update() {
  if (emitting_ || alive_ > 0) Simulate(Time::deltaTime());
}

}  // namespace engine
