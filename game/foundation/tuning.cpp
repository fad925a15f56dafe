/*
 * Builds the registry of the tuning file and reads the file into a Tuning. LoadTuning fetches the
 * text and ParseTuning does the rest: ReadTunables overlays the file's values on the defaults,
 * then CheckTogether tests those that depend on one another. A failure on the way yields nullopt.
 */
#include "game/foundation/tuning.h"

#include <array>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace game {
namespace {

using Kelvaro::json_data::Problem;

// The owner is the struct member, not the JSON section: the camera and effects lines also live in
// Tuning::ball.
#define KELVARO_INGAME_ROW(...) KELVARO_TUNABLE_ROW(Tuning, ingame, __VA_ARGS__)
#define KELVARO_BALL_ROW(...) KELVARO_TUNABLE_ROW(Tuning, ball, __VA_ARGS__)
const Kelvaro::Tunable kRegistry[] = {
    KELVARO_LEVEL_TUNABLES(KELVARO_INGAME_ROW) KELVARO_INGAME_SCENE_TUNABLES(KELVARO_INGAME_ROW)
        KELVARO_PLAYER_TUNABLES(KELVARO_BALL_ROW) KELVARO_BALL_SCENE_TUNABLES(KELVARO_BALL_ROW)};
#undef KELVARO_INGAME_ROW
#undef KELVARO_BALL_ROW

// Checks across values, each named at the value the designer would change.
void CheckTogether(const BallTuning& t) {
  if (t.fallDownVelocity >= 0.0f)
    throw Problem{"ball.fallDownVelocity",
                  fmt::format("{} must be negative: it is the falling speed", t.fallDownVelocity)};
  // The check above has made -fallDownVelocity a positive magnitude: the defaults compare 25 with
  // 15 and pass.
  if (-t.fallDownVelocity < t.jumpUpVelocity)
    throw Problem{
        "ball.fallDownVelocity",
        fmt::format("{} is smaller in magnitude than jumpUpVelocity {}: every bounce would be cut to {}",
                    t.fallDownVelocity, t.jumpUpVelocity, -t.fallDownVelocity)};
  if (t.minScale > t.maxScale)
    throw Problem{"ball.minScale", fmt::format("{} is above maxScale {}", t.minScale, t.maxScale)};
  if (glm::length(t.cameraOffset) <= 0.0f)
    throw Problem{"camera.offset", "the camera cannot sit inside the ball"};
}

}  // namespace

std::span<const Kelvaro::Tunable> TuningRegistry() { return kRegistry; }

std::optional<Tuning> ParseTuning(std::string_view text, std::string_view fileName,
                                  Kelvaro::DataError& error) {
  // The struct starts with the defaults, so the cross-checks see merged values: a file that sets
  // only jumpUpVelocity, to 30, is refused because the default falling speed is 25.
  Tuning tuning;
  if (!Kelvaro::json_data::Parse(text, fileName, error, [&tuning](const nlohmann::json& root) {
        Kelvaro::ReadTunables(root, kRegistry, &tuning);
        CheckTogether(tuning.ball);
      }))
    return std::nullopt;
  return tuning;
}

std::optional<Tuning> LoadTuning(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::string text;
  if (!Kelvaro::json_data::ReadFile(file, text, error)) return std::nullopt;
  return ParseTuning(text, file.string(), error);
}

}  // namespace game
