#pragma once
// HomeBallScene: the 3D part of the home scene — its camera and sky (gradient, light, drifting
// clouds), the turning pillar top and the bouncing ball with every character look, run by a
// HomeManager. The home scene's builder calls it once per load of the scene; everything it
// makes belongs to that scene. The camera frames the ball in the band the home screen leaves
// free between its level label and its Play button.
#include "engine/render/material.h"

namespace engine {
class Camera;
class World;
}  // namespace engine
class CloudManager;
class HomeManager;

namespace game {

struct HomeBallParts {
  HomeManager* manager = nullptr;
  engine::Camera* camera = nullptr;
  CloudManager* clouds = nullptr;
};

// `ballMaterial` is the default ball's shared material (the one the player's colour is set
// on); without one the ball gets a material of its own in a calm blue.
HomeBallParts BuildHomeBall(engine::World& world, engine::MaterialPtr ballMaterial = nullptr);

}  // namespace game
