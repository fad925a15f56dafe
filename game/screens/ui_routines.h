#pragma once
// UiRoutines: the slide, scale and fade of interface elements, each a routine that eases in
// and out (quartic) over a time in game time and writes the element every frame until it
// ends. The director runs them on itself (ViewManager::MoveRect, ScaleRect, FadeImage), so a
// slide goes on when the screen that asked for it is hidden; the elements must belong to the
// persistent interface.
#include <glm/glm.hpp>

#include "engine/core/routine.h"

namespace engine {
class Graphic;
class RectTransform;
}  // namespace engine

class UiRoutines {
 public:
  // An element already at endPos (to the nearest whole unit) is left untouched; otherwise it
  // jumps to startPos and slides to endPos, which the last step reaches exactly.
  static engine::Routine CRMovingRect(engine::RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos,
                                      float movingTime);
  // Local scale from startScale to endScale, depth scale 0.
  static engine::Routine CRScalingRect(engine::RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale,
                                       float scalingTime);
  // The graphic's alpha from startAlpha to endAlpha, its colour kept.
  static engine::Routine CRFadingImage(engine::Graphic* image, float startAlpha, float endAlpha,
                                       float fadingTime);
};
