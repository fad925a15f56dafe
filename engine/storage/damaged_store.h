#pragma once
// Moving a damaged SQLite store aside so a fresh one can start in its place, keeping the old
// file for a person to look at: <file>.corrupt-<UTC stamp> (with -2, -3... when that name or
// one of its companions is taken, so an earlier damaged store is never overwritten). The
// store's companions (-journal, -wal, -shm) travel with it. Shared by every SQLite store of
// the game (the preferences, the desktop game-services client).
#include <filesystem>
#include <string>

namespace engine {

std::filesystem::path DamagedStoreName(const std::filesystem::path& file);

// Renames the store and its companions to `target`; false (with the reason) when the store
// itself could not be moved, in which case nothing may be created in its place. A companion
// that cannot be moved is removed: left behind, a stale journal could be replayed into the
// fresh store, the worse loss.
bool MoveDamagedStore(const std::filesystem::path& file, const std::filesystem::path& target,
                      std::string& error);

}  // namespace engine
