/*
 * Turns tuning JSON into a checked BallTuning. LoadBallTuning reads the file and hands its text to
 * ParseBallTuning, which runs Read on the parsed root. Read starts from the defaults and calls
 * ReadSection three times, each with a table that ties a key to a lambda storing one value. The
 * first bad value throws a Problem with its dotted path, which ends the read. Checks that compare
 * two values come after all the sections, so key order in the file does not matter.
 */
#include "game/ball/ball_tuning.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/foundation/json_data.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Ranges that catch typos without boxing the designer in.
constexpr double kMaxSpeed = 200.0;
constexpr double kMaxScale = 4.0;
constexpr double kMaxSeconds = 60.0;
// Applied to each component on both sides of zero, so every axis may run from -100 to 100.
constexpr double kMaxOffset = 100.0;
constexpr double kMinFieldOfView = 10.0;
constexpr double kMaxFieldOfView = 150.0;
constexpr double kMaxSize = 10.0;

using Kelvaro::json_data::Problem;
using Kelvaro::json_data::TypeName;

std::string Path(std::string_view section, std::string_view key) {
  return fmt::format("{}.{}", section, key);
}

// Both bounds are inclusive, and the test is made on the double before it is narrowed to float.
float Number(const Json& j, const std::string& path, double lo, double hi) {
  if (!j.is_number()) throw Problem{path, fmt::format("expected a number, got {}", TypeName(j))};
  const double v = j.get<double>();
  // Written as a negated range test so that a NaN, which fails every comparison, would be refused
  // too.
  if (!(v >= lo && v <= hi))
    throw Problem{path, fmt::format("{} is out of range (allowed {} to {})", v, lo, hi)};
  return static_cast<float>(v);
}

// A number that must be above `lo` (a duration or a size that cannot be 0).
float Positive(const Json& j, const std::string& path, double hi) {
  // Zero passes the range check and is refused afterwards on the narrowed float, so a tiny value
  // such as 1e-60, which rounds to 0 as a float, is caught as well.
  const float v = Number(j, path, 0.0, hi);
  if (v <= 0.0f) throw Problem{path, fmt::format("{} must be above 0", static_cast<double>(v))};
  return v;
}

// Each component goes through Number, so a bad one is reported with its index, as in
// camera.offset[1].
glm::vec3 Vector(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 3)
    throw Problem{path, fmt::format("expected an array of three numbers [x, y, z], got {}", TypeName(j))};
  glm::vec3 v;
  for (std::size_t i = 0; i < 3; ++i)
    v[static_cast<glm::length_t>(i)] = Number(j[i], fmt::format("{}[{}]", path, i), -kMaxOffset, kMaxOffset);
  return v;
}

// One known key and the function that checks and stores its value. The key is only a view, so it
// must point at text that outlives the table, as the string literals in Read do.
struct Field {
  std::string_view key;
  std::function<void(const Json&, const std::string&)> read;
};

// Reads one section with its known keys; an unknown key is named with the list of known ones.
void ReadSection(const Json& root, std::string_view section, const std::vector<Field>& fields) {
  // Returning on a missing section leaves the defaults in the target untouched.
  const auto it = root.find(section);
  if (it == root.end()) return;
  const Json& o = *it;
  if (!o.is_object())
    throw Problem{std::string(section), fmt::format("expected an object, got {}", TypeName(o))};
  // The loop walks the keys present in the file, not the table, so a key left out never reaches
  // its reader and its default stays.
  for (const auto& [key, value] : o.items()) {
    const Field* match = nullptr;
    for (const Field& f : fields)
      if (f.key == key) match = &f;
    if (!match) {
      std::string known;
      for (const Field& f : fields) known += (known.empty() ? "" : ", ") + std::string(f.key);
      throw Problem{Path(section, key), fmt::format("unknown key (a typo?); known keys here: {}", known)};
    }
    match->read(value, Path(section, key));
  }
}

// The lambdas hold references to the local t, which is valid because ReadSection runs them before
// it returns.
BallTuning Read(const Json& root) {
  if (!root.is_object()) throw Problem{"(root)", fmt::format("expected an object, got {}", TypeName(root))};
  BallTuning t;
  ReadSection(
      root, "ball",
      {
          {"jumpUpVelocity",
           [&](const Json& j, const std::string& p) { t.jumpUpVelocity = Positive(j, p, kMaxSpeed); }},
          {"fallDownVelocity",
           [&](const Json& j, const std::string& p) {
             // Either sign passes here; the cross-check after the sections refuses zero and above.
             t.fallDownVelocity = Number(j, p, -kMaxSpeed, kMaxSpeed);
           }},
          {"minScale", [&](const Json& j, const std::string& p) { t.minScale = Positive(j, p, kMaxScale); }},
          {"maxScale", [&](const Json& j, const std::string& p) { t.maxScale = Positive(j, p, kMaxScale); }},
          {"scalingFactor",
           [&](const Json& j, const std::string& p) { t.scalingFactor = Number(j, p, 0.0, kMaxSpeed); }},
          {"timeCountToEnableImmortalMode",
           [&](const Json& j, const std::string& p) {
             t.timeCountToEnableImmortalMode = Positive(j, p, kMaxSeconds);
           }},
          {"immortalModeTime",
           [&](const Json& j, const std::string& p) { t.immortalModeTime = Positive(j, p, kMaxSeconds); }},
          {"isTestImmortal",
           [&](const Json& j, const std::string& p) {
             // Numbers and strings are refused rather than converted, so 1 or "true" is an error.
             if (!j.is_boolean())
               throw Problem{p, fmt::format("expected true or false, got {}", TypeName(j))};
             t.isTestImmortal = j.get<bool>();
           }},
          {"radius", [&](const Json& j, const std::string& p) { t.radius = Positive(j, p, kMaxSize); }},
          {"startOffset", [&](const Json& j, const std::string& p) { t.startOffset = Vector(j, p); }},
      });
  // The file's "offset" and "lookOffset" land in cameraOffset and cameraLookOffset, while errors
  // keep the file's spelling.
  ReadSection(
      root, "camera",
      {
          {"smoothTime",
           [&](const Json& j, const std::string& p) { t.smoothTime = Positive(j, p, kMaxSeconds); }},
          {"offset", [&](const Json& j, const std::string& p) { t.cameraOffset = Vector(j, p); }},
          {"lookOffset", [&](const Json& j, const std::string& p) { t.cameraLookOffset = Vector(j, p); }},
          {"fieldOfView",
           [&](const Json& j, const std::string& p) {
             t.fieldOfView = Number(j, p, kMinFieldOfView, kMaxFieldOfView);
           }},
      });
  ReadSection(
      root, "effects",
      {
          {"splashSize",
           [&](const Json& j, const std::string& p) { t.splashSize = Positive(j, p, kMaxSize); }},
          {"dustLifetime",
           [&](const Json& j, const std::string& p) { t.dustLifetime = Positive(j, p, kMaxSeconds); }},
          {"trailTime",
           [&](const Json& j, const std::string& p) { t.trailTime = Positive(j, p, kMaxSeconds); }},
      });

  // Cross-checks, each named at the value the designer would change.
  if (t.fallDownVelocity >= 0.0f)
    throw Problem{"ball.fallDownVelocity", fmt::format("{} must be negative: it is the falling speed",
                                                       static_cast<double>(t.fallDownVelocity))};
  // Equal magnitudes pass. Defaults take part too: a file that sets only jumpUpVelocity to 30
  // fails against the default -25, since 25 < 30, and the error names fallDownVelocity.
  if (-t.fallDownVelocity < t.jumpUpVelocity)
    throw Problem{
        "ball.fallDownVelocity",
        fmt::format("{} is smaller in magnitude than jumpUpVelocity {}: every bounce would be cut to {}",
                    static_cast<double>(t.fallDownVelocity), static_cast<double>(t.jumpUpVelocity),
                    static_cast<double>(-t.fallDownVelocity))};
  // Equal scales are accepted. A minScale of 1.3 alone is within its own range but is refused
  // against the default maxScale of 1.25.
  if (t.minScale > t.maxScale)
    throw Problem{"ball.minScale", fmt::format("{} is above maxScale {}", static_cast<double>(t.minScale),
                                               static_cast<double>(t.maxScale))};
  // Catches [0, 0, 0], which Vector accepts because each component is in range by itself.
  if (glm::length(t.cameraOffset) <= 0.0f)
    throw Problem{"camera.offset", "the camera cannot sit inside the ball"};
  return t;
}

}  // namespace

std::optional<BallTuning> ParseBallTuning(std::string_view text, std::string_view fileName,
                                          Kelvaro::DataError& error) {
  std::optional<BallTuning> tuning;
  // The optional is assigned only once Read has returned, so a throw part-way never hands the
  // caller a half-filled tuning.
  if (!Kelvaro::json_data::Parse(text, fileName, error, [&tuning](const Json& root) { tuning = Read(root); }))
    return std::nullopt;
  return tuning;
}

std::optional<BallTuning> LoadBallTuning(const std::filesystem::path& file, Kelvaro::DataError& error) {
  std::string text;
  if (!Kelvaro::json_data::ReadFile(file, text, error)) return std::nullopt;
  // The path's text becomes the file name given to the parser; the temporary string lives until
  // the call returns, long enough for the view taken of it.
  return ParseBallTuning(text, file.string(), error);
}

}  // namespace game
