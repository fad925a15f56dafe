#pragma once
// FieldOfViewTable: the vertical field of view that fits a phone's screen shape, for the
// in-game camera (which follows the ball) and for a camera that stays put. The screen shape
// is height over width rounded to two decimals; shapes the table does not list keep the
// scene's own field of view. Stateless.
#include <optional>

#include <glm/glm.hpp>

namespace game {

class FieldOfViewTable {
 public:
  enum class Camera { Following, Fixed };

  // Height ÷ width in single precision, rounded to 2 decimals with exact halves to even.
  static float RoundedAspect(glm::ivec2 screenPixels);
  // The first listed range that holds `aspect` (bounds inclusive), or nullopt.
  static std::optional<float> FieldOfViewFor(float aspect, Camera camera);
};

}  // namespace game
