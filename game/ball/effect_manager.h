#pragma once
// EffectManager: the pooled visual effects of the in-game scene (splash decals, dust, fading
// rings). For now it carries the one call the rings make; the effects come with the ball's
// work. One per in-game scene (a scene singleton).
#include "engine/core/component.h"
#include "engine/core/singleton.h"

class EffectManager : public engine::Behaviour<EffectManager>, public engine::Singleton<EffectManager> {
 public:
  // Detaches and hides every splash decal attached to a node, so none is destroyed with it.
  void DisableSplashTexture();

  void Awake() override;
  void OnDestroy() override;
};
