#pragma once
// The docs table of every authored value (docs/tunables.md), generated from the registries of
// data/tuning.json and data/settings.json so that it cannot drift from the code: `vorlintz
// --print-tunables` prints it, and a test fails when the committed file differs.
#include <string>

namespace game {

std::string TunablesDocument();

}  // namespace game
