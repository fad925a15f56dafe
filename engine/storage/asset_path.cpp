/*
 * Resolves asset names to full paths: the executable's asset folder is worked out once, on first
 * use, and each call then checks the disk for the file there before settling on the build folder.
 */
#include "engine/storage/asset_path.h"

#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/core/log.h"

#ifndef VORLINTZ_BUILD_ASSET_DIR
#error "VORLINTZ_BUILD_ASSET_DIR must name the build's asset folder (set by engine/ui/CMakeLists.txt)"
#endif

namespace engine {
namespace {

const std::string& BesideExecutable() {
  static const std::string dir = [] {
    char* base = SDL_GetBasePath();
    if (!base) {
      log::Warn("SDL_GetBasePath failed ({}); assets are read from the build folder", SDL_GetError());
      return std::string();
    }
    std::string path = std::string(base) + "assets/";
    SDL_free(base);
    return path;
  }();
  return dir;
}

}  // namespace

std::string AssetPath(std::string_view relative) {
  const std::string& beside = BesideExecutable();
  if (!beside.empty()) {
    std::string candidate = beside + std::string(relative);
    // With the error_code overload a failed check doesn't throw; the file simply counts as absent.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return std::string(VORLINTZ_BUILD_ASSET_DIR) + "/" + std::string(relative);
}

}  // namespace engine
