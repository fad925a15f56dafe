#pragma once
// SetCamera: fits the scene's main camera to the screen's shape once, at the start, for a
// camera that never follows anything (the home scene's). Lives with its scene.
#include "engine/core/component.h"

namespace engine {
class Camera;
}

class SetCamera : public engine::Behaviour<SetCamera> {
 public:
  engine::Camera* camMain() const { return camMain_; }

  void Start() override;

 private:
  void MatchHeight();

  engine::Camera* camMain_ = nullptr;
};
