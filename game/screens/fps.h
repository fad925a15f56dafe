#pragma once
// Fps: the frame-rate diagnostic — a text in a corner of the interface showing the frames per
// second of the frame just drawn. Built only when the game runs with --fps, so players never
// meet it by accident; lives with the persistent interface.
#include "engine/core/component.h"

namespace engine {
class Text;
}

class Fps : public engine::Behaviour<Fps> {
 public:
  void RemapReferences(const engine::Remap& remap) override;
  void Update() override;

  engine::Text* mytext = nullptr;
  float count = 0.0f;
};
