#pragma once
// IngameTuning: the in-game scene's authored values — where the rings stand and how far apart,
// the revive countdown and the test-level switch — read from the "ingame" object of
// data/tuning.json (other objects of that file belong to other parts of the scene). A value
// left out keeps the default below. A plain value, read once at start-up.
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/foundation/data_error.h"

namespace game {

struct IngameTuning {
  // Not 0: play this level instead of the saved one (a test level: nothing is saved).
  int testingLevel = 0;
  float reviveWaitTime = 5.0f;
  float stackXPosition = 0.0f;
  float stackZPosition = 4.0f;
  float firstStackYPosition = -1.0f;
  float stackSpace = 2.0f;
  // World height of the pillar's top. It also enters the pillar's length, which puts the
  // bottom platform's top at stackSpace - 1.5 * ringHeight - pillarYPosition below the lowest
  // ring's centre: 2.25 sets the platform where one more ring's top face would be.
  float pillarYPosition = 2.25f;
};

// nullopt with `error` filled when the file is unreadable or a value is wrong.
std::optional<IngameTuning> LoadIngameTuning(const std::filesystem::path& file, Kelvaro::DataError& error);
std::optional<IngameTuning> ParseIngameTuning(std::string_view text, std::string_view fileName,
                                              Kelvaro::DataError& error);

}  // namespace game
