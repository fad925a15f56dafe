/*
 * Picks a free name for a damaged store, then renames the store and its companions to it. The name
 * is asked for first and passed to the move, which does not check again that the target is free.
 */
#include "engine/storage/damaged_store.h"

#include <chrono>
#include <ctime>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kDamagedTag = ".corrupt-";
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  const size_t length = std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
  return std::string(text, length);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Examines the link itself, not what it points to, so a dangling symlink still counts as a taken
// name.
bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

fs::path DamagedStoreName(const fs::path& file) {
  const std::string base = file.string() + kDamagedTag + UtcStamp();
  // If base or, say, base-wal exists, attempt 2 tries base-2, and so on until a name and its
  // companion names are all free.
  for (int attempt = 1;; ++attempt) {
    const fs::path candidate = attempt == 1 ? fs::path(base) : fs::path(fmt::format("{}-{}", base, attempt));
    bool taken = Exists(candidate);
    for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(WithSuffix(candidate, suffix));
    if (!taken) return candidate;
  }
}

bool MoveDamagedStore(const fs::path& file, const fs::path& target, std::string& error) {
  std::error_code ec;
  // The store goes first: if this rename fails, the companions are still untouched beside it.
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!Exists(companion)) continue;
    fs::rename(companion, WithSuffix(target, suffix), ec);
    if (ec) {
      log::Error("could not move {} aside ({}); removing it", companion.string(), ec.message());
      fs::remove(companion, ec);
    }
  }
  return true;
}

}  // namespace engine
