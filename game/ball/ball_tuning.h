#pragma once
// BallTuning: the authored values of the ball, its camera and its effects, read from the
// "ball", "camera" and "effects" objects of data/tuning.json (the file's other objects belong
// to other parts of the scene). A value left out keeps the default below; a section left out
// keeps all of them. A plain value, read once at start-up and shared by every level attempt.
#include <filesystem>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "game/foundation/data_error.h"

namespace game {

struct BallTuning {
  // ---- "ball" ----
  float jumpUpVelocity = 15.0f;
  // Terminal fall speed and the base of gravity; negative, and at least jumpUpVelocity in
  // magnitude, or the clamp would cut every bounce short.
  float fallDownVelocity = -25.0f;
  float minScale = 0.85f;
  float maxScale = 1.25f;
  float scalingFactor = 2.0f;
  float timeCountToEnableImmortalMode = 0.5f;
  float immortalModeTime = 3.0f;
  // Testing switch: every held landing smashes, as in immortal mode.
  bool isTestImmortal = false;
  float radius = 0.3f;
  // Where the ball hangs at the start, above the ring's centre line between pillar and rim,
  // relative to the top ring's centre; the first fall drops it onto that ring.
  glm::vec3 startOffset{0.0f, 2.0f, -1.1f};

  // ---- "camera" ----
  float smoothTime = 0.2f;
  // The in-game camera's place relative to the ball at the start, and the point it looks at.
  glm::vec3 cameraOffset{0.0f, 5.5f, -9.5f};
  glm::vec3 cameraLookOffset{0.0f, -1.6f, 1.1f};
  // Kept when no entry of the aspect table matches the screen.
  float fieldOfView = 60.0f;

  // ---- "effects" ----
  // Width of a splash decal lying on a ring, in world units.
  float splashSize = 0.95f;
  // How long a dust puff lives (the burst's start lifetime): the effect frees itself after it.
  float dustLifetime = 0.55f;
  float trailTime = 0.14f;
};

// nullopt with `error` filled when the file is unreadable or a value is wrong.
std::optional<BallTuning> LoadBallTuning(const std::filesystem::path& file, Kelvaro::DataError& error);
std::optional<BallTuning> ParseBallTuning(std::string_view text, std::string_view fileName,
                                          Kelvaro::DataError& error);

}  // namespace game
