#pragma once
// EffectSprites: the textures of the ball's effects, painted in code as white shapes with
// soft alpha so each effect tints them — the splash blot, the dust puff, the spark and the
// flame tongue. Stateless: each call paints a new texture, shared by every effect that uses it.
#include "engine/render/texture.h"

class EffectSprites {
 public:
  // A wet blot with a wobbly rim, a few spikes and loose droplets round it.
  static engine::TexturePtr SplashBlob();
  // A soft, cloudy puff.
  static engine::TexturePtr Dust();
  // A bright point with a four-pointed glint.
  static engine::TexturePtr Spark();
  // A tongue of flame: round below, pointed above, brightest in its core.
  static engine::TexturePtr Flame();
};
