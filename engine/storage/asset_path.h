#pragma once
// Where the game's run-time assets (fonts, sounds) live: the "assets" folder beside the
// executable, as on a phone where they sit inside the package; a development build that runs
// from its own folder falls back to the build tree's asset folder.
#include <string>
#include <string_view>

namespace engine {

// `relative` (e.g. "fonts/Comfortaa-Bold.ttf") under the executable's assets folder when the
// file is there, otherwise under the build's asset folder.
std::string AssetPath(std::string_view relative);

}  // namespace engine
