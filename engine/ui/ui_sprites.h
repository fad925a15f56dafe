#pragma once
// UiSprites: white sprites generated in code, so panels, buttons, dots and glows look finished
// without any image files; tint them with an image's colour. Each is made once on first use
// and shared for the rest of the process.
#include "engine/ui/sprite.h"

namespace engine {

class UiSprites {
 public:
  // Corner radius of RoundedRect() in texture pixels; also its 9-slice border.
  static constexpr int kCornerRadius = 32;

  // A rounded rectangle with antialiased corners and its 9-slice borders set: use it with
  // UiImage::Type::Sliced for panels and buttons of any size.
  static const Sprite& RoundedRect();
  // An antialiased filled circle.
  static const Sprite& Circle();
  // A soft radial glow: opaque at the centre, fading smoothly to nothing at the edge.
  static const Sprite& Glow();

  // The generators behind the shared sprites, for other sizes.
  static Sprite MakeRoundedRect(int cornerRadius);
  static Sprite MakeCircle(int diameter);
  static Sprite MakeGlow(int diameter);
};

}  // namespace engine
