#pragma once
// The registry of data/tuning.json: every authored value of the in-game scene, declared once
// (see game/foundation/tunable.h for what a line holds). The components that carry these
// values take their fields and defaults from here: IngameManager is a LevelTuning,
// PlayerController a PlayerTuning, and the scene builders hand the rest to the pillar, the
// camera and the effects. A value left out of the file keeps its default; a section left out
// keeps all of them. Read once at start-up and shared by every level attempt.
#include <climits>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "game/foundation/data_error.h"
#include "game/foundation/tunable.h"

// ---- "ingame": the level manager's values ----
#define KELVARO_LEVEL_TUNABLES(X)                                                                            \
  X(ingame, testingLevel, testingLevel, Integer, 0, From(0, INT_MAX),                                        \
    "not 0: play this level instead of the saved one, as a test level that is neither saved nor reported")   \
  X(ingame, reviveWaitTime, reviveWaitTime, Number, 5.0f, Above(0, 60),                                      \
    "seconds the revive offer waits before the game is over")                                                \
  X(ingame, stackXPosition, stackXPosition, Number, 0.0f, From(-1000, 1000), "x of the tower's centre line") \
  X(ingame, stackZPosition, stackZPosition, Number, 4.0f, From(-1000, 1000), "z of the tower's centre line") \
  X(ingame, firstStackYPosition, firstStackYPosition, Number, -1.0f, From(-1000, 1000),                      \
    "height of the top ring's centre")                                                                       \
  X(ingame, stackSpace, stackSpace, Number, 2.0f, Above(0, 20), "height from one ring's centre to the next")

/* ---- "ingame": the scene builder's values ----
   pillarYPosition also enters the pillar's length, which puts the bottom platform's top at
   stackSpace - 1.5 * ringHeight - pillarYPosition below the lowest ring's centre: 2.25 sets
   the platform where one more ring's top face would be. */
#define KELVARO_INGAME_SCENE_TUNABLES(X)                                        \
  X(ingame, pillarYPosition, pillarYPosition, Number, 2.25f, From(-1000, 1000), \
    "height of the pillar's top; it also sets where the bottom platform stands")

/* ---- "ball": the ball's own values ----
   fallDownVelocity is negative and at least jumpUpVelocity in size, or the clamp would cut
   every bounce short (checked across the two). */
#define KELVARO_PLAYER_TUNABLES(X)                                                                       \
  X(ball, jumpUpVelocity, jumpUpVelocity, Number, 15.0f, Above(0, 200), "upward speed of a bounce")      \
  X(ball, fallDownVelocity, fallDownVelocity, Number, -25.0f, From(-200, 200),                           \
    "terminal falling speed and the base of gravity; negative, at least jumpUpVelocity in size")         \
  X(ball, minScale, minScale, Number, 0.85f, Above(0, 4), "smallest horizontal scale, while falling")    \
  X(ball, maxScale, maxScale, Number, 1.25f, Above(0, 4), "largest horizontal scale, while rising")      \
  X(ball, scalingFactor, scalingFactor, Number, 2.0f, From(0, 200),                                      \
    "change of the horizontal scale per second")                                                         \
  X(ball, timeCountToEnableImmortalMode, timeCountToEnableImmortalMode, Number, 0.5f, Above(0, 60),      \
    "charge of held smashes that switches the fire mode on")                                             \
  X(ball, immortalModeTime, immortalModeTime, Number, 3.0f, Above(0, 60), "seconds the fire mode lasts") \
  X(ball, isTestImmortal, isTestImmortal, Switch, false, From(0, 0),                                     \
    "testing switch: every held landing smashes, as in the fire mode")

// ---- "ball", "camera", "effects": the values the scene builder hands out ----
#define KELVARO_BALL_SCENE_TUNABLES(X)                                                                       \
  X(ball, radius, radius, Number, 0.3f, Above(0, 10), "the ball's radius; its effects are sized from it")    \
  X(ball, startOffset, startOffset, Vector3, glm::vec3(0.0f, 2.0f, -1.1f), From(-100, 100),                  \
    "where the ball hangs at the start, from the top ring's centre; the first fall drops it onto that ring") \
  X(camera, smoothTime, smoothTime, Number, 0.2f, Above(0, 60),                                              \
    "seconds the following camera takes to catch up with the ball")                                          \
  X(camera, offset, cameraOffset, Vector3, glm::vec3(0.0f, 5.5f, -9.5f), From(-100, 100),                    \
    "the camera's place from the ball at the start")                                                         \
  X(camera, lookOffset, cameraLookOffset, Vector3, glm::vec3(0.0f, -1.6f, 1.1f), From(-100, 100),            \
    "the point the camera looks at, from the ball")                                                          \
  X(camera, fieldOfView, fieldOfView, Number, 60.0f, From(10, 150),                                          \
    "vertical field of view in degrees, kept when no entry of the aspect table fits the screen")             \
  X(effects, splashSize, splashSize, Number, 0.95f, Above(0, 10), "width of a splash decal lying on a ring") \
  X(effects, dustLifetime, dustLifetime, Number, 0.55f, Above(0, 60),                                        \
    "seconds a dust puff lives; the effect frees itself after it")                                           \
  X(effects, trailTime, trailTime, Number, 0.14f, Above(0, 60), "seconds a point of the ball's trail lasts")

namespace game {

// What IngameManager carries.
struct LevelTuning {
  KELVARO_LEVEL_TUNABLES(KELVARO_TUNABLE_FIELD)
};
// The "ingame" section.
struct IngameTuning : LevelTuning {
  KELVARO_INGAME_SCENE_TUNABLES(KELVARO_TUNABLE_FIELD)
};

// What PlayerController carries.
struct PlayerTuning {
  KELVARO_PLAYER_TUNABLES(KELVARO_TUNABLE_FIELD)
};
// The "ball", "camera" and "effects" sections.
struct BallTuning : PlayerTuning {
  KELVARO_BALL_SCENE_TUNABLES(KELVARO_TUNABLE_FIELD)
};

// The whole file.
struct Tuning {
  IngameTuning ingame;
  BallTuning ball;
};

inline const BallTuning kBallTuningDefaults{};

std::span<const Kelvaro::Tunable> TuningRegistry();

// nullopt with `error` filled when the file is unreadable or a value is wrong. ParseTuning is
// the whole reader for text in memory (`fileName` is what the message calls it).
std::optional<Tuning> ParseTuning(std::string_view text, std::string_view fileName,
                                  Kelvaro::DataError& error);
std::optional<Tuning> LoadTuning(const std::filesystem::path& file, Kelvaro::DataError& error);

}  // namespace game
