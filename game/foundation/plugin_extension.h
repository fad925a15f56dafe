#pragma once
// PluginExtension: small stateless helpers of the shared toolkit — replace or shift one
// coordinate of a node, turn a node toward a point in the xy plane, random jitter, repetition
// and in-place shuffling. Every random draw goes through the engine's generator, so a run
// stays reproducible under --seed.
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/node.h"

namespace engine {
class UiImage;
}

class PluginExtension {
 public:
  PluginExtension() = delete;

  // World position with one coordinate replaced.
  static void SetX(engine::Node& node, float value);
  static void SetY(engine::Node& node, float value);
  static void SetZ(engine::Node& node, float value);
  // World position becomes (target.x, target.y, current z).
  static void SetPosition2D(engine::Node& node, const glm::vec2& target);

  static void SetLocalX(engine::Node& node, float value);
  static void SetLocalY(engine::Node& node, float value);
  static void SetLocalZ(engine::Node& node, float value);
  static void MoveLocalX(engine::Node& node, float delta);
  static void MoveLocalY(engine::Node& node, float delta);
  static void MoveLocalZ(engine::Node& node, float delta);
  static void MoveLocalXYZ(engine::Node& node, float deltaX, float deltaY, float deltaZ);

  static void SetLocalScaleX(engine::Node& node, float value);
  static void SetLocalScaleY(engine::Node& node, float value);
  static void SetLocalScaleZ(engine::Node& node, float value);

  // The image keeps its red, green and blue and takes alpha a.
  static void SetColorAlpha(engine::UiImage& image, float a);

  // Calls action count times; none when count <= 0.
  static void Times(int count, const std::function<void()>& action);

  // World rotation becomes a pure rotation about z that points the node's up axis at the
  // target (angle = 0), or turned further by angle degrees.
  static void LookAt2D(engine::Node& node, const glm::vec3& target, float angle);
  static void LookAt2D(engine::Node& node, const engine::Node& target, float angle);

  // number plus a uniform random float in [-delta, +delta].
  static float Delta(float number, float delta);
  // number plus a uniform random float in [-number * percent, +number * percent].
  static float DeltaPercent(float number, float percent);

  // Shuffles any random-access list in place (Fisher-Yates: for n down to 2, swap the last of
  // the first n elements with a uniformly drawn one of them).
  template <class List>
  requires std::ranges::random_access_range<List>
  static void Shuffle(List& list) {
    ShuffleSwaps(static_cast<std::size_t>(std::size(list)), [&list](std::size_t a, std::size_t b) {
      using std::swap;
      swap(list[a], list[b]);
    });
  }

 private:
  // Draws the swaps of one shuffle of n elements and hands each pair to swapAt.
  static void ShuffleSwaps(std::size_t n, const std::function<void(std::size_t, std::size_t)>& swapAt);
};
