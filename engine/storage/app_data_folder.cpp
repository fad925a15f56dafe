#include <cstdlib>
#include <optional>

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/storage/prefs_store.h"

namespace engine {
namespace {

constexpr const char* kOrganisation = "Kelvaro";
constexpr const char* kApplication = "Vorlintz3D";
// Beside wherever the game was started, so saves are at least kept somewhere visible.
constexpr const char* kFallbackFolder = "saves";

std::optional<std::filesystem::path>& Override() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

}  // namespace

std::filesystem::path AppDataFolder() {
  if (Override()) return *Override();
  // SDL_GetPrefPath needs no SDL_Init, so the folder is known before any window exists.
  char* raw = SDL_GetPrefPath(kOrganisation, kApplication);
  if (raw == nullptr) {
    const std::filesystem::path fallback = std::filesystem::path(".") / kFallbackFolder;
    log::Warn("SDL_GetPrefPath failed: {}; keeping preferences in {}", SDL_GetError(), fallback.string());
    return fallback;
  }
  std::filesystem::path folder(raw);
  SDL_free(raw);
  // SDL ends the path with a separator; drop it so the folder prints and compares plainly.
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder;
}

std::filesystem::path CacheFolder() {
#if defined(__EMSCRIPTEN__)
  return {};
#elif defined(__linux__) && !defined(__ANDROID__)
  constexpr const char* kCacheName = "vorlintz3d";
  // The XDG base directory rules: a relative XDG_CACHE_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / kCacheName;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::filesystem::path(home) / ".cache" / kCacheName;
  return {};
#else
  return AppDataFolder() / "cache";
#endif
}

void SetAppDataFolder(std::filesystem::path folder) {
  if (folder.empty()) {
    Override().reset();
  } else {
    Override() = std::move(folder);
  }
}

}  // namespace engine
