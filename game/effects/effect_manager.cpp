/*
 * Each Create call gets an idle entry from its pool through Take, places it, switches it on and
 * starts it. An entry's node is the only record of whether it is idle, so switching the node off
 * is what returns it to the pool. Decals end their own fade, while dust bursts are timed here:
 * dustEnds_ runs parallel to the dust pool, and Update switches off the bursts whose time is up.
 */
#include "game/effects/effect_manager.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/effects/fading_stack_controller.h"
#include "game/effects/splashes_texture_controller.h"

namespace {
constexpr float kDecalTilt = 90.0f;  // lays the sprite's plane flat on the ring
constexpr int kFullTurn = 360;
}  // namespace

void EffectManager::Awake() {
  RegisterInstance(this);
  listFadingStackControl_.reserve(kPoolReserve);
  listSplashesTextureControl_.reserve(kPoolReserve);
  listSplashesDustParticle_.reserve(kPoolReserve);
  dustEnds_.reserve(kPoolReserve);
}

void EffectManager::OnDestroy() { UnregisterInstance(this); }

template <class T>
T* EffectManager::Take(std::vector<T*>& pool, const std::shared_ptr<const engine::Node>& templ) {
  // Tests the whole hierarchy, so an entry under a switched-off parent counts as free too.
  for (T* entry : pool)
    if (!entry->node()->activeInHierarchy()) return entry;
  if (!templ) {
    engine::log::Error("effects: the scene gave no template for this effect; nothing is shown");
    return nullptr;
  }
  engine::Node* copy = world()->Instantiate(*templ);
  copy->SetPosition(glm::vec3(0.0f));
  copy->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  T* effect = copy->GetComponent<T>();
  // The faulty copy is destroyed before it can enter the pool, so every pooled pointer is a usable
  // effect and the next call simply tries again.
  if (!effect) {
    engine::log::Error("effects: template '{}' lacks its effect component", templ->name());
    world()->DestroyImmediate(copy);
    return nullptr;
  }
  pool.push_back(effect);
  return effect;
}

void EffectManager::CreateFadingStackEffect(const glm::vec3& pos) {
  FadingStackController* fade = Take(listFadingStackControl_, fadingStackTemplate);
  if (!fade) return;
  fade->node()->SetPosition(pos);
  fade->node()->SetActive(true);
  fade->StartFade(kFadingScaleFactor, kFadingTime);
}

void EffectManager::CreateSplashesTextureEffect(const glm::vec3& pos, const glm::vec4& color,
                                                engine::Node* parent) {
  SplashesTextureController* decal = Take(listSplashesTextureControl_, splashesTextureTemplate);
  if (!decal) return;
  engine::Node* n = decal->node();
  n->SetPosition(pos);
  // Flat on the ring, turned at random so a run of bounces does not stamp the same blot.
  n->SetEulerAngles({kDecalTilt, static_cast<float>(engine::Random::Range(0, kFullTurn)), 0.0f});
  n->SetParent(parent, true);
  n->SetActive(true);
  decal->FadeOut(color);
}

void EffectManager::CreateSplashesDustEffect(const glm::vec3& pos) {
  const std::size_t before = listSplashesDustParticle_.size();
  engine::ParticleSystem* dust = Take(listSplashesDustParticle_, splashesDustTemplate);
  if (!dust) return;
  // Take only ever appends, so a changed size means a new entry; its slot here keeps dustEnds_
  // index for index with the pool. PlayParticle then fills in the real end.
  if (listSplashesDustParticle_.size() != before) dustEnds_.push_back(0.0);
  std::size_t index = 0;
  while (listSplashesDustParticle_[index] != dust) ++index;
  dust->node()->SetPosition(pos);
  dust->node()->SetActive(true);
  PlayParticle(index);
}

void EffectManager::PlayParticle(std::size_t index) {
  engine::ParticleSystem* dust = listSplashesDustParticle_[index];
  dust->Play();
  // With a multiplier of 0.5, a burst played at 12.0 ends at 12.5. Reusing the entry overwrites
  // the old end.
  dustEnds_[index] = engine::Time::time() + static_cast<double>(dust->startLifetimeMultiplier());
}

void EffectManager::Update() {
  const double now = engine::Time::time();
  for (std::size_t i = 0; i < listSplashesDustParticle_.size(); ++i) {
    engine::Node* n = listSplashesDustParticle_[i]->node();
    if (n->activeSelf() && now >= dustEnds_[i]) n->SetActive(false);
  }
}

void EffectManager::DisableSplashTexture() {
  for (SplashesTextureController* decal : listSplashesTextureControl_) {
    engine::Node* n = decal->node();
    // A decal without a parent has already left its ring, or was never put on one. Switching off a
    // live decal also stops its fade, through its OnDisable.
    if (!n->parent()) continue;
    n->SetParent(nullptr, true);
    n->SetActive(false);
  }
}
