#pragma once
// EffectManager: the in-game scene's short-lived effects from reusable pools — the fading
// ring left by a fiery smash, the splash decal left on a ring by a bounce or a death, and the
// dust puff at the same spot. An effect that has played is switched off and waits in its pool;
// nothing here is ever destroyed, and once the pools have grown to the number of effects alive
// at once, showing one makes nothing new. One per in-game scene (a scene singleton).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/singleton.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine
class FadingStackController;
class SplashesTextureController;

class EffectManager : public engine::Behaviour<EffectManager>, public engine::Singleton<EffectManager> {
 public:
  // A fiery smash's ring grows to this many times its width over this many seconds.
  static constexpr float kFadingScaleFactor = 2.5f;
  static constexpr float kFadingTime = 0.5f;
  // Each pool starts with room for this many entries, so growing during play is rare.
  static constexpr std::size_t kPoolReserve = 16;

  // ---- authored: detached, inactive template trees ----
  // Carries a FadingStackController (and the renderer it fades).
  std::shared_ptr<const engine::Node> fadingStackTemplate;
  // Carries a SplashesTextureController with its sprite renderer.
  std::shared_ptr<const engine::Node> splashesTextureTemplate;
  // Carries a particle system: the dust burst.
  std::shared_ptr<const engine::Node> splashesDustTemplate;

  // A fading ring at world position `pos`.
  void CreateFadingStackEffect(const glm::vec3& pos);
  // A splash decal at `pos`, tinted `color`, riding on `parent` until it fades.
  void CreateSplashesTextureEffect(const glm::vec3& pos, const glm::vec4& color, engine::Node* parent);
  // A dust burst at `pos`.
  void CreateSplashesDustEffect(const glm::vec3& pos);
  // Takes every splash decal off the node it rides on and hides it: a ring about to be
  // destroyed must not take a pooled decal with it.
  void DisableSplashTexture();

  const std::vector<FadingStackController*>& listFadingStackControl() const {
    return listFadingStackControl_;
  }
  const std::vector<SplashesTextureController*>& listSplashesTextureControl() const {
    return listSplashesTextureControl_;
  }
  const std::vector<engine::ParticleSystem*>& listSplashesDustParticle() const {
    return listSplashesDustParticle_;
  }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The first entry whose node is off, or a new copy of the template at the origin.
  template <class T>
  T* Take(std::vector<T*>& pool, const std::shared_ptr<const engine::Node>& templ);
  void PlayParticle(std::size_t index);

  std::vector<FadingStackController*> listFadingStackControl_;
  std::vector<SplashesTextureController*> listSplashesTextureControl_;
  std::vector<engine::ParticleSystem*> listSplashesDustParticle_;
  // When each dust burst is over (game time); it switches off then. Kept beside the pool
  // rather than in a routine per burst, which would allocate at every bounce.
  std::vector<double> dustEnds_;
};
