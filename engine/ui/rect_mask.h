#pragma once
// RectMask: clips the node's children to the node's rectangle, both when drawing (a clip
// rectangle on the draw list) and for pointer hits. The viewport of a scroll view carries
// one. Clipping uses the window-pixel bounding box, so a rotated mask clips to its bounds.
#include "engine/core/component.h"

namespace engine {

class RectMask : public Behaviour<RectMask> {};

}  // namespace engine
